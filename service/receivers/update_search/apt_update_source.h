#pragma once
// Pending package upgrades from the package tool: `<program> --simulate -o Debug::NoLocking=true
// dist-upgrade`, which changes nothing on the system. Each output line beginning "Inst " is one
// pending update; its title is the rest of the line.

#include "service/receivers/update_search/update_source.h"

class TAptUpdateSource : public TUpdateSource {
public:
    explicit TAptUpdateSource(QString program, int timeout_ms = 10 * 60 * 1000)
        : program_(std::move(program)), timeout_ms_(timeout_ms) {}

    QStringList search() override;

    // The program: BVWINS_APT_GET when set, else apt-get from PATH; empty when it does not exist.
    static QString program_path();
    // The titles of the "Inst " lines of the tool's output.
    static QStringList inst_titles(const QByteArray& output);

private:
    QString program_;
    int timeout_ms_;
};
