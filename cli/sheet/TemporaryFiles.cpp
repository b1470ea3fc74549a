#include "TemporaryFiles.h"

#include <array>
#include <atomic>
#include <cstring>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

// A few files at a time: the output, and the sheet's content of an .ods.
struct Slot {
    // 0 free, 1 being written, 2 listed.
    std::atomic<int> state{0};
    char path[4096];
};
std::array<Slot, 16> slots;

#ifndef _WIN32
constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void removeAndEnd(int signal)
{
    for (Slot &slot : slots) {
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
    // The handler was reset to the default action on entry (SA_RESETHAND):
    // the signal raised again ends the program as it would have, once the
    // handler returns.
    ::raise(signal);
}
#endif

} // namespace

void listTemporaryFile(const std::string &path)
{
    if (path.size() >= sizeof slots[0].path)
        return;
    for (Slot &slot : slots) {
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(2);
            return;
        }
    }
}

void unlistTemporaryFile(const std::string &path)
{
    for (Slot &slot : slots) {
        if (slot.state.load() == 2 && path == slot.path) {
            slot.state.store(0);
            return;
        }
    }
}

#ifndef _WIN32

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

#else

// Windows ends a console program by Ctrl+C without such signals reaching
// it in the middle of a write; nothing is installed there.
void removeTemporaryFilesOnSignals() {}
SignalsHeldBack::SignalsHeldBack() {}
SignalsHeldBack::~SignalsHeldBack() {}

#endif
