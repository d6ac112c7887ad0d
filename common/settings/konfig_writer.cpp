#include "common/settings/konfig_writer.h"

#include "common/settings/konfig_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QStringView trimmed_line(const QString& line) {
    return QStringView(line).trimmed();
}

// The lower-case name of a section header line, or nothing.
std::optional<QString> section_of(const QString& line) {
    const QStringView t = trimmed_line(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype end = t.indexOf(u']');
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed().toString().toLower();
}

// The position of '=' in a key line, or -1 for blank, comment and other lines.
qsizetype equals_of(const QString& line) {
    const QStringView t = trimmed_line(line);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return -1;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || QStringView(line).left(eq).trimmed().isEmpty())
        return -1;
    return eq;
}

// Whether the text after '=' already holds the value as it would be written: the value itself, or
// the value in a pair of quotes (which every reader removes). Blanks around it are not kept: a
// trimmed name replaces one written with blanks.
bool written_as(QStringView written, const QString& value) {
    if (written == value)
        return true;
    return written.size() == value.size() + 2 && (written.front() == u'"' || written.front() == u'\'') &&
           written.back() == written.front() && written.mid(1, value.size()) == value;
}

} // namespace

TIniEditor TIniEditor::fromText(const QByteArray& utf8) {
    TIniEditor ini;
    ini.bom_ = utf8.startsWith("\xEF\xBB\xBF");
    const QString text = QString::fromUtf8(ini.bom_ ? utf8.mid(3) : utf8);
    if (!text.isEmpty())
        ini.lines_ = text.split(u'\n');
    return ini;
}

std::optional<TIniEditor> TIniEditor::fromFile(const QString& path) {
    QFile f(path);
    if (!f.exists())
        return TIniEditor();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromText(f.readAll());
}

QString TIniEditor::line_end() const {
    return !lines_.isEmpty() && lines_.front().endsWith(u'\r') ? QStringLiteral("\r") : QString();
}

void TIniEditor::set(const QString& section, const QString& key, const QString& value) {
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString wanted_section = section.toLower();
    const QString wanted_key = key.toLower();

    qsizetype header = -1;   // the first header of the section
    qsizetype last_key = -1; // its last key line
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        if (const auto name = section_of(line)) {
            if (header >= 0)
                break; // the section ended
            if (*name == wanted_section)
                header = i;
            continue;
        }
        if (header < 0)
            continue;
        const qsizetype eq = equals_of(line);
        if (eq < 0)
            continue;
        last_key = i;
        if (QStringView(line).left(eq).trimmed().toString().toLower() != wanted_key)
            continue;
        const QString cr = line.endsWith(u'\r') ? QStringLiteral("\r") : QString();
        if (!written_as(QStringView(line).mid(eq + 1, line.size() - eq - 1 - cr.size()), v))
            lines_[i] = line.left(eq + 1) + v + cr;
        return;
    }

    const QString cr = line_end();
    const QString entry = key + QStringLiteral("=") + v + cr;
    if (header >= 0) {
        lines_.insert((last_key >= 0 ? last_key : header) + 1, entry);
        return;
    }
    // A new section at the end; the file's last line break stays the last one.
    const bool ends_with_break = !lines_.isEmpty() && lines_.back().isEmpty();
    if (ends_with_break)
        lines_.removeLast();
    else if (!lines_.isEmpty())
        lines_.back() += cr; // the unterminated last line gets its line end
    lines_ << QStringLiteral("[") + section + QStringLiteral("]") + cr << entry << QString();
}

QByteArray TIniEditor::text() const {
    QByteArray out = bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return out + lines_.join(u'\n').toUtf8();
}

bool TIniEditor::save(const QString& path, QString* error) const {
    // A file made here holds passwords: readable by its owner and group only. An existing file
    // keeps its permissions.
    const bool created = !QFileInfo::exists(path);
    QSaveFile f(path);
    const auto failed = [&f, error] {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return failed();
    if (created &&
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup))
        return failed();
    const QByteArray bytes = text();
    if (f.write(bytes) != bytes.size())
        return failed();
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

void konfig_set_text(TIniEditor& ini, const TKonfigKey& k, const QString& value, int instance, int item) {
    ini.set(konfig_section_name(k, instance), konfig_key_name(k, instance, item), value);
}

void konfig_set_integer(TIniEditor& ini, const TKonfigKey& k, int value, int instance, int item) {
    konfig_set_text(ini, k, QString::number(value), instance, item);
}

void konfig_set(TIniEditor& ini, const TKonfigKey& k, const QString& value, int instance, int item) {
    konfig_set_text(ini, k, value, instance, item);
}

void konfig_set(TIniEditor& ini, const TKonfigKey& k, int value, int instance, int item) {
    konfig_set_integer(ini, k, value, instance, item);
}

void konfig_set(TIniEditor& ini, const TKonfigKey& k, bool value, int instance, int item) {
    konfig_set_bool(ini, k, value, instance, item);
}

void konfig_set_bool(TIniEditor& ini, const TKonfigKey& k, bool value, int instance, int item) {
    konfig_set_text(ini, k, value ? QStringLiteral("1") : QStringLiteral("0"), instance, item);
}
