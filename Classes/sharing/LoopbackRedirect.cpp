// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/LoopbackRedirect.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Serves HTTP on the loopback interface from a nested event loop until one wanted redirect has
// come in. listen binds the socket and learns its port, callbackUrl turns that port into an
// address to hand out, and waitForRedirect accepts connections, gathers each request under its
// descriptor and answers it. listen must succeed first, and waitForRedirect closes the listener on
// its way out, so another round needs listen again. The notifiers and the timer fire on the thread
// that runs the loop, so the state they share needs no lock.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;
const char kPath[] = "/callback";

// The whole answer, then the connection's end (the caller closes the socket); a browser that
// stops reading loses only its page.
void answer(int fd, const char *status, const QByteArray &page)
{
    const QByteArray reply = QByteArray("HTTP/1.1 ") + status
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(page.size())
        + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + page;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Each send now blocks for at most two seconds; this runs on the event loop's thread, where a
    // stalled browser would otherwise hold up the timeout and cancellation too.
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    for (qsizetype sent = 0; sent < reply.size();) {
        // MSG_NOSIGNAL turns a connection the browser has closed into an error here; the SIGPIPE
        // raised without it ends the process by default.
        const ssize_t n = ::send(fd, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            sent += n;
    }
    ::shutdown(fd, SHUT_RDWR);
}

} // namespace

LoopbackRedirect::LoopbackRedirect() : mLoop(std::make_unique<QEventLoop>()) {}

LoopbackRedirect::~LoopbackRedirect() { close(); }

// The -1 marks "not listening" for the other methods and makes a second call harmless, as when the
// destructor follows waitForRedirect.
void LoopbackRedirect::close()
{
    if (mSocket >= 0)
        ::close(mSocket);
    mSocket = -1;
}

bool LoopbackRedirect::listen()
{
    close();
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (mSocket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the choice back into the same
    // structure.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(mSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(mSocket, 8) != 0
        || ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close();
        return false;
    }
    mPort = ntohs(address.sin_port);
    return true;
}

QUrl LoopbackRedirect::callbackUrl() const
{
    if (mSocket < 0)
        return {};
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(mPort).arg(QLatin1String(kPath)));
}

std::optional<LoopbackRedirect::Fields> LoopbackRedirect::waitForRedirect(const QStringList &wanted, int timeoutMs,
                                                                          const std::function<bool()> &cancelled)
{
    if (mSocket < 0)
        return std::nullopt;
    struct Client {
        QByteArray head;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    std::map<int, Client> clients;
    std::optional<Fields> received;
    QEventLoop &loop = *mLoop;

    // One request read whole: true when it has been answered.
    const auto readFrom = [&](int fd) {
        Client &client = clients[fd];
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                client.head.append(buffer, n);
                // Checked after each append, so the head can reach 16384 + 4096 = 20480 bytes
                // before reading stops. Without a blank line by then, the request gets the 400
                // below.
                if (client.head.size() > kMaxRequestBytes)
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Nothing more to read for now and the head is unfinished: keep the connection and
            // what was read, and go on at the notifier's next signal.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !client.head.contains("\r\n\r\n"))
                return false;
            break;
        }
        const QByteArray head = client.head;
        if (!head.contains("\r\n\r\n")) {
            answer(fd, "400 Bad Request", "<!DOCTYPE html><title>Bad request</title>");
            return true;
        }
        const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
        // "GET /callback?a=1 HTTP/1.1" splits into three parts; the middle one gets a host in
        // front only so that QUrl can take its path and query apart.
        const QUrl target = line.size() == 3 ? QUrl::fromEncoded("http://127.0.0.1" + line[1]) : QUrl();
        Fields fields;
        // emplace keeps the first of repeated names: "a=1&a=2" gives a = 1.
        for (const auto &[name, value] : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            fields.emplace(name, value);
        // Once a redirect has been taken, later ones fail here and get the 404, so they cannot
        // replace the result.
        bool complete = !received && line.size() == 3 && line[0] == "GET" && target.path() == QLatin1String(kPath);
        for (const QString &name : wanted)
            complete = complete && fields.count(name) && !fields[name].isEmpty();
        if (!complete) {
            answer(fd, "404 Not Found", "<!DOCTYPE html><title>Not found</title>");
            return true;
        }
        received = std::move(fields);
        answer(fd, "200 OK",
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Goopix</title></head>"
               "<body><p>You are signed in. You can close this page and return to Goopix.</p></body></html>");
        loop.quit();
        return true;
    };

    QSocketNotifier incoming(qintptr(mSocket), QSocketNotifier::Read);
    QObject::connect(&incoming, &QSocketNotifier::activated, &incoming, [&] {
        for (;;) {
            const int fd = ::accept4(mSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            Client &client = clients[fd];
            client.notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
            QObject::connect(client.notifier.get(), &QSocketNotifier::activated, client.notifier.get(), [&, fd] {
                if (readFrom(fd)) {
                    // Deleted later: this is the notifier's own signal.
                    QSocketNotifier *notifier = clients[fd].notifier.release();
                    // Disabled at once, because the notifier lives on until the event loop deletes
                    // it, while its descriptor is closed just below.
                    notifier->setEnabled(false);
                    notifier->deleteLater();
                    // The entry goes before the descriptor is closed: accept4 may hand out the
                    // same number again, and that connection must start with an empty head.
                    clients.erase(fd);
                    ::close(fd);
                }
            });
        }
    });
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // Looked at only on the timer's ticks, so the wait can overrun by about one: with
        // timeoutMs 250 it ends near 300.
        if (clock.elapsed() >= timeoutMs || (cancelled && cancelled()))
            loop.quit();
    });
    poll.start(100);
    loop.exec();
    // Connections still open get nothing more.
    for (auto &[fd, client] : clients) {
        // The notifier goes first, so that the event loop never watches a closed descriptor.
        client.notifier.reset();
        ::close(fd);
    }
    close();
    return received;
}
