#include "platform/excel/address_sanitizer.h"
#include "platform/excel/reader_process.h"
#include "platform/excel/reader_sandbox.h"
#include "platform/excel/workbook_reader.h"
#include "tests/support/hang_guard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

#ifdef TELVORO_ADDRESS_SANITIZER
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif

const QString Members = QStringLiteral(TELVORO_EXCEL_TEST_DATA "/../../customers/data/members.xls");
const QString FormulasXlsx = QStringLiteral(TELVORO_EXCEL_TEST_DATA "/formulas.xlsx");

QByteArray Contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The numbers of the descriptors open in a process.
std::set<int> Descriptors(const QString &process)
{
    std::set<int> numbers;
    for (const QString &entry :
         QDir(QStringLiteral("/proc/%1/fd").arg(process)).entryList(QDir::Files | QDir::System))
        numbers.insert(entry.toInt());
    return numbers;
}

// The processes whose parent is this one.
std::set<pid_t> Children()
{
    std::set<pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        const QByteArray stat = number ? Contents(QStringLiteral("/proc/%1/stat").arg(pid))
                                       : QByteArray();
        // pid (name) state parent ...
        const qsizetype after = stat.lastIndexOf(')');
        if (after < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(after + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == ::getpid())
            children.insert(pid);
    }
    return children;
}

bool NoChildLeft()
{
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// Runs `work` in a child confined as the reader is, answering on a pipe, after `prepare`
// has run there unconfined; its wait status.
int RunConfined(const std::function<void(int answer)> &work, QByteArray *answer = nullptr,
                const std::function<void()> &prepare = {})
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (prepare)
            prepare();
        if (!excel::xls::ConfineReader(ends[1]))
            ::_exit(90);
        work(ends[1]);
        ::_exit(0);
    }
    ::close(ends[1]);
    char buffer[4096];
    for (ssize_t read; (read = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        if (answer)
            answer->append(buffer, read);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// The sanitizers' handler would make a fault an exit of its own.
void FaultsEndTheProcess()
{
    ::signal(SIGSEGV, SIG_DFL);
}

#ifdef __x86_64__
// getpid through the 32-bit table (int 0x80), which a kernel without IA-32 emulation does not
// have: there the instruction faults (SIGSEGV) before any filter sees a call.
long ThirtyTwoBitGetpid()
{
    long result = 20; // getpid in the 32-bit table
    asm volatile("int $0x80" : "+a"(result) : : "memory");
    return result;
}

// getpid through the x32 table (numbers with bit 30 set), which most kernels refuse (ENOSYS).
long X32Getpid()
{
    return ::syscall(__X32_SYSCALL_BIT | SYS_getpid);
}

// The signal that ends a confined reader making `call`, from how the call ends in an
// unconfined child: the filter's SIGSYS where it comes back (run, or refused with an error),
// the kernel's SIGSEGV where it faults before any filter sees it. 0 when it ends otherwise.
int ConfinedEnd(const std::function<long()> &call)
{
    const pid_t child = ::fork();
    if (child == 0) {
        FaultsEndTheProcess();
        call();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return SIGSYS;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV ? SIGSEGV : 0;
}
#endif

TEST(ReaderSandboxTest, ForbiddenCallsEndTheReaderAndChangeNothing)
{
    QTemporaryDir folder;
    const QByteArray victim = folder.filePath(QStringLiteral("account.db")).toLocal8Bit();
    const QByteArray made = folder.filePath(QStringLiteral("made")).toLocal8Bit();
    const QByteArray kept("the account database");
    const auto keep = [&] {
        QFile::remove(QString::fromLocal8Bit(made));
        QFile file(QString::fromLocal8Bit(victim));
        return file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size();
    };
    ASSERT_TRUE(keep());
    // Opened for writing before the filter, as a descriptor taken over might be.
    const int writable = ::open(victim.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writable, 0);

    const struct {
        const char *name;
        std::function<long()> call;
        // The sanitizer build's filter lets it write anywhere and open files for reading, for
        // its reports (reader_sandbox.cpp).
        bool sanitizerAllows = false;
        // The signal that ends the reader.
        int endingSignal = SIGSYS;
    } cases[] = {
        // The reader's input is open before it is confined; nothing else is opened after.
        {"open for reading", [&] { return long{::open(victim.constData(), O_RDONLY)}; }, true},
        {"openat for reading",
         [&] { return long{::openat(AT_FDCWD, victim.constData(), O_RDONLY)}; }, true},
        {"open for writing", [&] { return long{::open(victim.constData(), O_WRONLY | O_TRUNC)}; }},
        {"open to read and write", [&] { return long{::open(victim.constData(), O_RDWR)}; }},
        {"open to make",
         [&] { return long{::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600)}; }},
        {"unlink", [&] { return long{::unlink(victim.constData())}; }},
        {"unlinkat", [&] { return long{::unlinkat(AT_FDCWD, victim.constData(), 0)}; }},
        {"rename", [&] { return long{::rename(victim.constData(), made.constData())}; }},
        {"truncate", [&] { return long{::truncate(victim.constData(), 0)}; }},
        {"ftruncate", [&] { return long{::ftruncate(writable, 0)}; }},
        {"write elsewhere", [&] { return long{::write(writable, "x", 1)}; }, true},
        {"tcp socket", [] { return long{::socket(AF_INET, SOCK_STREAM, 0)}; }},
        {"local socket", [] { return long{::socket(AF_UNIX, SOCK_STREAM, 0)}; }},
        {"execve",
         [] {
             char *const argv[] = {const_cast<char *>("/bin/true"), nullptr};
             return long{::execve("/bin/true", argv, environ)};
         }},
        {"fork", [] { return long{::fork()}; }},
        {"signal another process", [] { return long{::kill(::getppid(), 0)}; }},
#ifdef __x86_64__
        {"32-bit call", ThirtyTwoBitGetpid, false, ConfinedEnd(ThirtyTwoBitGetpid)},
        {"x32 call", X32Getpid, false, ConfinedEnd(X32Getpid)},
#endif
    };
    for (const auto &item : cases) {
        if (SanitizerBuild && item.sanitizerAllows)
            continue;
        ASSERT_NE(item.endingSignal, 0) << item.name << ": ends otherwise unconfined";
        ASSERT_TRUE(keep()) << item.name;
        const int status = RunConfined(
            [&](int) {
                item.call();
                ::_exit(1); // the call came back
            },
            nullptr, FaultsEndTheProcess);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == item.endingSignal)
            << item.name << ": status " << status;
        EXPECT_EQ(Contents(QString::fromLocal8Bit(victim)), kept) << item.name;
        EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(made))) << item.name;
    }
    ::close(writable);
}

TEST(ReaderSandboxTest, ReadingAnsweringAndMemoryStillWork)
{
    const int input = ::open(QFile::encodeName(Members).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    // The process's own state, opened before the filter as the input is.
    int self = -1;
    QByteArray answer;
    const int status = RunConfined(
        [input, &self](int out) {
            char head[8] = {};
            std::string text(::read(input, head, sizeof head) == 8 ? "read " : "no read ");
            // Large blocks come from mmap and grow with mremap; small ones from brk.
            std::string big(64 << 20, 'x');
            big.resize(256 << 20, 'y');
            text += big[(256 << 20) - 1] == 'y' ? "memory " : "no memory ";
            try {
                throw std::runtime_error("thrown");
            } catch (const std::exception &error) {
                text += error.what();
            }
            char state[8192];
            const ssize_t got = self < 0 ? 0 : ::read(self, state, sizeof state - 1);
            text += '\n' + std::string(state, got > 0 ? static_cast<std::size_t>(got) : 0);
            if (::write(out, text.data(), text.size()) < 0)
                ::_exit(2);
        },
        &answer, [&self] { self = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC); });
    ::close(input);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(answer.startsWith("read memory thrown\n")) << answer.left(40).toStdString();
    EXPECT_TRUE(answer.contains("NoNewPrivs:\t1\n"));
    EXPECT_TRUE(answer.contains("Seccomp:\t2\n"));
}

// The real reader program, stopped where it waits for its input (a pipe with a name): it runs
// confined, with nothing open but its standard descriptors and the input.
TEST(ReaderSandboxTest, TheReaderProgramIsConfinedOnceItsInputIsOpen)
{
    QTemporaryDir folder;
    const QByteArray input = QFile::encodeName(folder.filePath(QStringLiteral("input.xls")));
    ASSERT_EQ(::mkfifo(input.constData(), 0600), 0);
    // Left open across exec by this process.
    const int leaked = ::open(QFile::encodeName(Members).constData(), O_RDONLY);
    ASSERT_GE(leaked, 0);

    std::optional<QByteArray> output = QByteArray("not run");
    std::thread run([&] {
        output = excel::RunReaderProcess(QStringLiteral(TELVORO_XLS_READER),
                                         {QString::fromLocal8Bit(input)}, 1 << 20, HangGuard);
    });
    int writer = -1;
    pid_t reader = -1;
    QByteArray status;
    const auto deadline = std::chrono::steady_clock::now() + HangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
        if (writer < 0)
            writer = ::open(input.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0 && reader < 0 && Children().size() == 1)
            reader = *Children().begin();
        if (reader > 0) {
            status = Contents(QStringLiteral("/proc/%1/status").arg(reader));
            if (status.contains("Seccomp:\t2\n"))
                break;
        }
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GT(reader, 0);
    EXPECT_TRUE(status.contains("Seccomp:\t2\n")) << status.toStdString();
    EXPECT_TRUE(status.contains("NoNewPrivs:\t1\n"));
    EXPECT_EQ(Descriptors(QString::number(reader)), (std::set<int>{0, 1, 2, 3}));
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/3").arg(reader));
    EXPECT_EQ(target, QString::fromLocal8Bit(input));

    if (writer >= 0) {
        EXPECT_EQ(::write(writer, "no workbook", 11), 11);
        ::close(writer);
    }
    run.join();
    ::close(leaked);
    EXPECT_FALSE(output.has_value());
    EXPECT_TRUE(NoChildLeft());
}

// A memory error of the confined reader is reported by the sanitizer build: its report needs
// the program's file and its memory map, which the filter lets it read there. The switch that
// makes the error is only known to that build; elsewhere it is a sheet that is not there.
TEST(ReaderSandboxTest, AMemoryErrorOfTheConfinedReaderIsReportedInTheSanitizerBuild)
{
    QProcess reader;
    reader.start(QStringLiteral(TELVORO_XLS_READER),
                 {Members, QStringLiteral("--planted-memory-error")});
    ASSERT_TRUE(reader.waitForFinished(HangGuardMilliseconds));
    const QByteArray report = reader.readAllStandardError();
    // Ended by itself, not by the filter (SIGSYS).
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit) << report.toStdString();
    if (!SanitizerBuild) {
        EXPECT_EQ(reader.exitCode(), 2);
        EXPECT_TRUE(report.isEmpty()) << report.toStdString();
        return;
    }
    EXPECT_NE(reader.exitCode(), 0);
    EXPECT_TRUE(report.contains("ERROR: AddressSanitizer: heap-buffer-overflow"))
        << report.toStdString();
    // With the place of the error, found in the program's own file.
    EXPECT_TRUE(report.contains("xls_reader_main.cpp")) << report.toStdString();
    EXPECT_TRUE(report.contains("SUMMARY: AddressSanitizer")) << report.toStdString();
}

TEST(ReaderProcessTest, TheReaderInheritsNoOtherDescriptor)
{
    // A descriptor left open across exec, and an .xlsx workbook being read.
    const int leaked = ::open(QFile::encodeName(Members).constData(), O_RDONLY);
    ASSERT_GE(leaked, 0);
    QString error;
    const auto workbook = excel::OpenWorkbook(FormulasXlsx, &error);
    ASSERT_TRUE(workbook) << error.toStdString();
    // The workbook's archive would not reach a program started otherwise either.
    const QString archive = QFileInfo(FormulasXlsx).canonicalFilePath();
    int archives = 0;
    for (const int descriptor : Descriptors(QStringLiteral("self"))) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor)) != archive)
            continue;
        ++archives;
        EXPECT_TRUE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) << descriptor;
    }
    EXPECT_EQ(archives, 1);

    // The shell's own descriptors, listed by its child.
    const std::optional<QByteArray> listing = excel::RunReaderProcess(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ls /proc/$$/fd")},
        1 << 20, HangGuard);
    ::close(leaked);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->split('\n'), QByteArrayList({"0", "1", "2", ""}));
}

TEST(ReaderProcessTest, WhatEndsTheRunByThrowingLeavesNoReaderBehind)
{
    for (const char *script : {"printf abc; exec sleep 60", "exec yes"}) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(excel::RunReaderProcess(QStringLiteral("/bin/sh"),
                                             {QStringLiteral("-c"), QString::fromUtf8(script)},
                                             1 << 20, 60s,
                                             [](QByteArrayView) -> bool {
                                                 throw std::runtime_error("not an answer");
                                             }),
                     std::runtime_error)
            << script;
        EXPECT_TRUE(Children().empty()) << script;
        EXPECT_TRUE(NoChildLeft()) << script;
        // Ended by the throw, not by the sleep or the time: 30 s is far above the one on any
        // machine and short of the others.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << script;
    }
}

} // namespace
