#pragma once
// Zip archives made at test time by tests/peers/update_server.py (Python's zipfile), with the
// entries a test needs: plain files, Unix permission bits, DOS entries, directories, symbolic links.

#include "tests/support/deadline.h"
#include "tests/support/test_files.h"

#include "bv_test_paths.h"
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

// Entries: {"name", "data", "mode", "symlink", "dos"} as update_server.py reads them. Returns the
// archive's bytes (empty when Python failed).
inline QByteArray make_zip(const QJsonArray& entries) {
    QTemporaryDir dir;
    const QString shape = dir.filePath(QStringLiteral("shape.json"));
    const QString out = dir.filePath(QStringLiteral("out.zip"));
    if (!test_files::write_file(shape, QJsonDocument(entries).toJson()))
        return {};
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("python3"), {QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/update_server.py"),
                                        QStringLiteral("zip"), out, shape});
    if (!p.waitForFinished(test_deadline(30000)) || p.exitCode() != 0)
        return {};
    return test_files::read_file(out);
}
