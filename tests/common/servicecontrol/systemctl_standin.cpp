/*
 * Provides a fake systemctl for tests. The constructor writes kScript into a fresh temporary
 * directory, makes it executable, and points BVWINS_SYSTEMCTL at the script and BVWINS_UNIT_DIR at
 * its units subdirectory. Tests arrange answers with set_states, set_states_after and set_rc,
 * which write files next to the script. They then run the code under test and read back what was
 * called through calls and calls_of. The script keeps no state between runs apart from these
 * files.
 */
#include "systemctl_standin.h"

#include <QDir>
#include <QFile>

namespace {

// The loop takes the first argument without a leading dash as the verb and the second as the unit,
// and -p, -H and -M also swallow the word after them. calls.log is appended before the .rc check,
// so a refused call is still recorded. show pops one line per call until one is left:
// "activating\nactive\n" answers activating, then active from then on.
const char* const kScript = R"SH(#!/bin/sh
S="$(dirname "$0")"
echo "$*" >> "$S/calls.log"
verb=; unit=; skip=0
for a in "$@"; do
  if [ "$skip" = 1 ]; then skip=0; continue; fi
  case "$a" in
    -p|-H|-M) skip=1 ;;
    -*) ;;
    *) if [ -z "$verb" ]; then verb="$a"; elif [ -z "$unit" ]; then unit="$a"; fi ;;
  esac
done
if [ -f "$S/$verb.rc" ]; then
  echo "refused" >&2
  exit "$(cat "$S/$verb.rc")"
fi
case "$verb" in
  show)
    f="$S/$unit.states"
    if [ ! -f "$f" ]; then
      printf 'LoadState=not-found\nActiveState=inactive\n'
      exit 0
    fi
    state="$(head -n 1 "$f")"
    if [ "$(wc -l < "$f")" -gt 1 ]; then
      tail -n +2 "$f" > "$f.tmp" && mv "$f.tmp" "$f"
    fi
    printf 'ActiveState=%s\nLoadState=loaded\n' "$state"
    ;;
  start|stop)
    if [ -f "$S/$unit.$verb.states" ]; then cp "$S/$unit.$verb.states" "$S/$unit.states"; fi
    ;;
esac
exit 0
)SH";

} // namespace

TSystemctlStandIn::TSystemctlStandIn() {
    // On any setup failure ok_ stays false and the environment is left untouched, so valid() is
    // the only sign of it and tests assert it first.
    if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral("units"))) {
        return;
    }
    QFile file(script());
    if (!file.open(QIODevice::WriteOnly) || file.write(kScript) < 0) {
        return;
    }
    file.close();
    // Owner execute permission is needed because the code under test runs the file as a program.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("BVWINS_SYSTEMCTL", script().toLocal8Bit());
    qputenv("BVWINS_UNIT_DIR", unit_dir().toLocal8Bit());
    ok_ = true;
}

TSystemctlStandIn::~TSystemctlStandIn() {
    qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
    qputenv("BVWINS_UNIT_DIR", "/nonexistent/bvwins-test/units");
}

QString TSystemctlStandIn::script() const {
    return dir_.filePath(QStringLiteral("systemctl"));
}

QString TSystemctlStandIn::unit_dir() const {
    return dir_.filePath(QStringLiteral("units"));
}

// Open failures are ignored, and Truncate replaces an earlier answer written under the same name.
void TSystemctlStandIn::write(const QString& name, const QString& text) {
    QFile file(dir_.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text.toUtf8());
    }
}

void TSystemctlStandIn::set_states(const QString& unit, const QStringList& states) {
    // The trailing newline lets wc -l in the script count the last state, so a two-state list pops
    // exactly once.
    write(unit + QStringLiteral(".states"), states.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TSystemctlStandIn::set_states_after(const QString& unit, const QString& verb,
                                         const QStringList& states) {
    write(unit + QLatin1Char('.') + verb + QStringLiteral(".states"),
          states.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TSystemctlStandIn::set_rc(const QString& verb, int rc) {
    // Command substitution in the script drops the newline, so it exits with exactly rc.
    write(verb + QStringLiteral(".rc"), QString::number(rc) + QLatin1Char('\n'));
}

QStringList TSystemctlStandIn::calls() const {
    QFile file(dir_.filePath(QStringLiteral("calls.log")));
    if (!file.open(QIODevice::ReadOnly)) {
        // No calls.log yet means no call has been made, so the result is an empty list.
        return {};
    }
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TSystemctlStandIn::calls_of(const QString& verb) const {
    QStringList result;
    for (const QString& call : calls()) {
        const QStringList words = call.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            // The loop stops at the first word without a dash, so a unit named like the verb never
            // matches. "--no-ask-password enable x.service" counts as enable.
            if (!word.startsWith(QLatin1Char('-'))) {
                if (word == verb) {
                    result << call;
                }
                break;
            }
        }
    }
    return result;
}
