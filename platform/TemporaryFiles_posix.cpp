#include "TemporaryFiles.h"

#include "TemporaryFilesTable.h"

#include <array>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void removeAndEnd(int signal)
{
    for (TemporaryFileSlot &slot : temporaryFileSlots) {
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
    // The handler was reset to the default action on entry (SA_RESETHAND):
    // the signal raised again ends the program as it would have, once the
    // handler returns.
    ::raise(signal);
}

} // namespace

void removeTemporaryFilesOnSignals()
{
    for (const int signal : endingSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

SignalsHeldBack::SignalsHeldBack()
{
    static_assert(sizeof(sigset_t) <= sizeof m_previous);
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : endingSignals)
        sigaddset(&held, signal);
    m_held = pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t *>(m_previous)) == 0;
}

SignalsHeldBack::~SignalsHeldBack()
{
    if (m_held)
        pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t *>(m_previous), nullptr);
}
