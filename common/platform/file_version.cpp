#include "common/platform/file_version.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#define BV_STR2(x) #x
#define BV_STR(x) BV_STR2(x)

namespace {

// The marker as it stands in the program file: the tag, the version and a terminating zero.
constexpr char version_tag[] = "BVWINS-FILE-VERSION:";
[[gnu::used]] const char version_marker[] = "BVWINS-FILE-VERSION:" BV_STR(BVWINS_VERSION_MAJOR) "." BV_STR(
    BVWINS_VERSION_MINOR) "." BV_STR(BVWINS_VERSION_RELEASE) "." BV_STR(BVWINS_VERSION_BUILD);

// "a.b.c.d" with four numbers of at most 16 bits each.
bool parse_version(const QByteArray& text, TFileVersion& v) {
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    quint16 n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        if (!ok || parts[i].isEmpty() || value > 0xFFFF)
            return false;
        n[i] = static_cast<quint16>(value);
    }
    v = {n[0], n[1], n[2], n[3]};
    return true;
}

} // namespace

QString TFileVersion::toString() const {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

TFileVersion compiled_file_version() {
    TFileVersion v;
    parse_version(QByteArray(version_marker + sizeof(version_tag) - 1), v);
    return v;
}

TFileVersion get_file_version(const QString& filename) {
    TFileVersion result;
    try {
        QFile f(filename);
        if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
            return result;
        const uchar* data = f.map(0, f.size());
        if (!data)
            return result;
        const QByteArrayView content(reinterpret_cast<const char*>(data), f.size());
        const QByteArrayView tag(version_tag, sizeof(version_tag) - 1);
        // The tag also occurs without a version behind it (in the reader's own constant):
        // take the first occurrence that is followed by a well-formed version and a zero byte.
        for (qsizetype pos = content.indexOf(tag); pos >= 0; pos = content.indexOf(tag, pos + 1)) {
            const qsizetype start = pos + tag.size();
            const qsizetype end = content.indexOf('\0', start);
            if (end < 0 || end - start > 23)
                continue;
            TFileVersion v;
            if (parse_version(content.sliced(start, end - start).toByteArray(), v)) {
                result = v;
                break;
            }
        }
        f.unmap(const_cast<uchar*>(data));
    } catch (...) {
        result = {};
    }
    return result;
}

void get_file_version(const QString& filename, quint16& major, quint16& minor, quint16& release,
                      quint16& build) {
    const TFileVersion v = get_file_version(filename);
    major = v.major;
    minor = v.minor;
    release = v.release;
    build = v.build;
}
