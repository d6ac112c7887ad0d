/*
 * Checks small host helpers against tables of inputs: the port number taken from a "comN" name,
 * the version read from a program file (the test binary's own against the compiled one, and zeros
 * for other files), the memory the process uses, and command-line parsing with the program
 * directory check.
 */
#include "common/platform/command_line.h"
#include "common/platform/file_version.h"
#include "common/platform/process_memory.h"
#include "service/host/comport_number.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ComportNumber, Cases) {
    struct Case {
        const char* port;
        quint16 expected;
    };
    // Only lowercase "com" followed by digits gives a number; anything else gives 0. "com65537"
    // gives 1 because 65537 wraps in a quint16: 65537 - 65536 = 1.
    const Case cases[] = {
        {"com3", 3}, {"com12", 12}, {"COM3", 0},     {"com", 0},        {"port3", 0},
        {"comX", 0}, {"Com3", 0},   {"com65537", 1}, {"/dev/ttyS0", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comport_number(c.port), c.expected) << c.port;
}

TEST(FileVersion, OwnProgramCarriesCompiledVersionOtherFilesZero) {
    const TFileVersion compiled = compiled_file_version();
    EXPECT_EQ(compiled.toString(), QStringLiteral("%1.%2.%3.%4")
                                       .arg(BVWINS_VERSION_MAJOR)
                                       .arg(BVWINS_VERSION_MINOR)
                                       .arg(BVWINS_VERSION_RELEASE)
                                       .arg(BVWINS_VERSION_BUILD));
    // The running test binary, read through /proc/self/exe, must carry the same four numbers as
    // the BVWINS_VERSION_* macros.
    EXPECT_EQ(get_file_version(QFile::decodeName("/proc/self/exe")).toString(), compiled.toString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    // None of these files carries a usable version: plain text, an empty file, the tag followed by
    // "x.y", a missing file and a directory. The length 20 keeps the literal's NUL out of the tag.
    const QString others[] = {
        write("text.txt", "no version here\n"),
        write("empty.bin", ""),
        write("tag-only.bin", QByteArray("BVWINS-FILE-VERSION:", 20) + "x.y" + QByteArray(1, '\0')),
        dir.filePath("missing.exe"),
        dir.path(),
    };
    for (const QString& file : others) {
        // Presetting all four to 9 shows that each out parameter is set to 0, not left as it was.
        quint16 major = 9, minor = 9, release = 9, build = 9;
        get_file_version(file, major, minor, release, build);
        EXPECT_EQ(major + minor + release + build, 0) << file.toStdString();
    }
}

TEST(MemoryUsed, IsPositive) {
    EXPECT_GT(memory_used(), 0);
}

TEST(CommandLine, Parsing) {
    struct Case {
        QStringList args;
        TCommandLine::Action action;
        bool silent;
        QString dir;
        bool error;
    };
    // Options come in both "--" and "/" forms, with the value after a blank or after "=". Option
    // words are case-sensitive, so "/INSTALL" is an error, and so is "--program-dir" with no
    // value.
    const Case cases[] = {
        {{}, TCommandLine::Run, false, {}, false},
        {{"--program-dir", "/x"}, TCommandLine::Run, false, "/x", false},
        {{"--program-dir=/y"}, TCommandLine::Run, false, "/y", false},
        {{"/install", "/silent"}, TCommandLine::Install, true, {}, false},
        {{"--uninstall"}, TCommandLine::Uninstall, false, {}, false},
        {{"--program-dir"}, TCommandLine::Run, false, {}, true},
        {{"--bogus"}, TCommandLine::Run, false, {}, true},
        {{"/INSTALL"}, TCommandLine::Run, false, {}, true},
    };
    for (const Case& c : cases) {
        const TCommandLine cl = parse_command_line(c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(!cl.error.isEmpty(), c.error) << label;
        // When an error is expected, only the error text is checked.
        if (c.error)
            continue;
        EXPECT_EQ(cl.action, c.action) << label;
        EXPECT_EQ(cl.silent, c.silent) << label;
        EXPECT_EQ(cl.program_dir, c.dir) << label;
    }
}

TEST(CommandLine, ProgramDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TCommandLine cl;
    cl.program_dir = dir.path();
    // The resolved directory ends with '/'. check_program_dir gives an empty string for an
    // existing directory and a message for a missing path or a plain file.
    const QString resolved = resolve_program_dir(cl, "/elsewhere");
    EXPECT_TRUE(resolved.endsWith('/'));
    EXPECT_TRUE(check_program_dir(resolved).isEmpty());
    EXPECT_FALSE(check_program_dir(dir.filePath("missing/")).isEmpty());
    QFile f(dir.filePath("file"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(check_program_dir(dir.filePath("file")).isEmpty());
}
