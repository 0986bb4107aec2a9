#include "platform/excel/reader_sandbox.h"

#include "platform/excel/address_sanitizer.h"

#include <seccomp.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <initializer_list>

namespace excel::xls {
namespace {

class Filter {
public:
    Filter() : m_context(seccomp_init(SCMP_ACT_KILL_PROCESS))
    {
        // Calls of another architecture's table (int 0x80) end the process too; a kernel
        // without that table ends it itself (SIGSEGV) before any filter sees the call.
        m_sound = m_sound
                  && seccomp_attr_set(m_context, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS)
                         == 0;
    }
    ~Filter()
    {
        if (m_context)
            seccomp_release(m_context);
    }
    Filter(const Filter &) = delete;
    Filter &operator=(const Filter &) = delete;

    bool allow(std::initializer_list<int> calls)
    {
        for (const int call : calls)
            m_sound = m_sound && seccomp_rule_add(m_context, SCMP_ACT_ALLOW, call, 0) == 0;
        return m_sound;
    }
    bool allowIf(int call, scmp_arg_cmp condition)
    {
        m_sound = m_sound && seccomp_rule_add(m_context, SCMP_ACT_ALLOW, call, 1, condition) == 0;
        return m_sound;
    }
    bool load() { return m_context && m_sound && seccomp_load(m_context) == 0; }

private:
    scmp_filter_ctx m_context;
    bool m_sound = m_context != nullptr;
};

#ifdef TELVORO_ADDRESS_SANITIZER
// Flags that would let an open write, make or cut short a file.
constexpr scmp_datum_t WritingFlags = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | __O_TMPFILE;
#endif

} // namespace

bool ConfineReader(int answer)
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    Filter filter;
    // Reading what is open: the input.
    filter.allow({SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek),
                  SCMP_SYS(fstat), SCMP_SYS(close)});
    filter.allowIf(SCMP_SYS(newfstatat), SCMP_A3(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH));
    // The answer.
    filter.allowIf(SCMP_SYS(write), SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(answer)));
    filter.allowIf(SCMP_SYS(writev), SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(answer)));
    // Memory, and what the C and C++ runtimes do on the way.
    filter.allow({SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap),
                  SCMP_SYS(mprotect), SCMP_SYS(madvise), SCMP_SYS(futex), SCMP_SYS(getrandom),
                  SCMP_SYS(clock_gettime), SCMP_SYS(rt_sigprocmask), SCMP_SYS(getpid),
                  SCMP_SYS(gettid)});
    // The end: a normal one, or abort() raising a signal at itself.
    filter.allow({SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn)});
    filter.allowIf(SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(getpid())));
#ifdef TELVORO_ADDRESS_SANITIZER
    // The sanitizers look at the signal stack, test memory by writing it into a pipe of their
    // own, and write their reports to standard error. Writing stays harmless: no file can be
    // opened for writing, and nothing but the standard descriptors was inherited.
    filter.allow({SCMP_SYS(sigaltstack), SCMP_SYS(pipe2), SCMP_SYS(write), SCMP_SYS(writev)});
    // A report reads the program's own file, its memory map and the libraries' symbols (only
    // for reading), and looks for a symbolizer.
    filter.allowIf(SCMP_SYS(openat), SCMP_A2(SCMP_CMP_MASKED_EQ, WritingFlags, 0));
    filter.allowIf(SCMP_SYS(open), SCMP_A1(SCMP_CMP_MASKED_EQ, WritingFlags, 0));
    filter.allow({SCMP_SYS(readlink), SCMP_SYS(readlinkat), SCMP_SYS(newfstatat),
                  SCMP_SYS(stat), SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(sched_yield)});
    // Whether standard error is a terminal, for the report's colours; the files it opens are
    // kept from programs run later.
    filter.allowIf(SCMP_SYS(ioctl), SCMP_A1(SCMP_CMP_EQ, TCGETS));
    filter.allowIf(SCMP_SYS(fcntl), SCMP_A1(SCMP_CMP_EQ, F_SETFD));
#endif
    return filter.load();
}

} // namespace excel::xls
