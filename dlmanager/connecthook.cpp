// The program's connections pass its gate (platform/net/connectgate.h): its
// own sockets, and in the page process the web engine's, whose network
// service runs inside the process. The program's executable defines the C
// library's connect(), sendto(), sendmsg() and sendmmsg(); its symbols come
// first for every library of the process, the engine's included, so each
// call comes here, and goes on to the C library's once the gate let it.
// (The C library's own lookups call its inner functions, and pass freely.)
//
// Only this executable holds these definitions: the browser, whose tabs may
// go anywhere, never has them.

#include "platform/net/connectgate.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

// The C library's function of that name, found once.
template <typename Function>
Function next(const char* name, std::atomic<Function>& found)
{
    Function f = found.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
        found.store(f, std::memory_order_release);
    }
    return f;
}

using Connect = int (*)(int, const sockaddr*, socklen_t);
using SendTo = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
using SendMsg = ssize_t (*)(int, const msghdr*, int);
using SendMMsg = int (*)(int, mmsghdr*, unsigned int, int);

std::atomic<Connect> libcConnect{nullptr};
std::atomic<SendTo> libcSendTo{nullptr};
std::atomic<SendMsg> libcSendMsg{nullptr};
std::atomic<SendMMsg> libcSendMMsg{nullptr};

int realConnect(int fd, const sockaddr* address, socklen_t length)
{
    return next("connect", libcConnect)(fd, address, length);
}

platform::net::ConnectGate& gate()
{
    return platform::net::ConnectGate::process();
}

} // namespace

extern "C" {

int connect(int fd, const sockaddr* address, socklen_t length)
{
    return gate().connect(fd, address, length, realConnect);
}

ssize_t sendto(int fd, const void* buffer, size_t size, int flags, const sockaddr* to, socklen_t toLength)
{
    if (!gate().maySend(to, toLength))
        return -1;
    return next("sendto", libcSendTo)(fd, buffer, size, flags, to, toLength);
}

ssize_t sendmsg(int fd, const msghdr* message, int flags)
{
    if (message && !gate().maySend(static_cast<const sockaddr*>(message->msg_name), message->msg_namelen))
        return -1;
    return next("sendmsg", libcSendMsg)(fd, message, flags);
}

int sendmmsg(int fd, mmsghdr* messages, unsigned int count, int flags)
{
    for (unsigned int i = 0; messages && i < count; ++i) {
        const msghdr& m = messages[i].msg_hdr;
        if (!gate().maySend(static_cast<const sockaddr*>(m.msg_name), m.msg_namelen))
            return -1;
    }
    return next("sendmmsg", libcSendMMsg)(fd, messages, count, flags);
}

} // extern "C"
