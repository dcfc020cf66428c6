#pragma once

// The one builder of the HTTP requests the programs make themselves: the
// GET of a file over their own sockets (the browser's background fetcher
// and the download manager's file items) and the GET of a picture through
// Qt's network access (the image fetch), with one User-Agent and one rule
// for what a field may hold.
//
// The pages the hidden browsers load (the fetcher's and the download
// manager's page items) are the web engine's own requests, as are the tab
// browsers': the engine sends its own User-Agent, Accept, cookies and
// language with the page and with everything the page loads, and the
// page's scripts see the same; a field of this builder on the page's first
// request alone would set it apart from the rest of the page.

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::net {

// The User-Agent of every request built here.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

struct HttpField {
    QByteArray name;
    QByteArray value;
    bool operator==(const HttpField&) const = default;
};

// A request as built: its method, its target and its header fields in the
// order they are sent. Null when the request was refused.
struct HttpRequest {
    QByteArray method;
    QByteArray target;
    QList<HttpField> fields;

    bool isNull() const { return method.isEmpty(); }
};

// What carries the request.
enum class RequestCarrier {
    // A connection of the program's own: the whole request is built here,
    // Host and Connection included.
    OwnSocket,
    // Qt's network access, which writes the request line's form, Host,
    // Connection and Accept-Language itself and follows redirects.
    QtNetwork,
};

struct FileRequest {
    RequestCarrier carrier = RequestCarrier::OwnSocket;
    QString host;       // the address's host
    quint16 port = 80;  // the address's port
    bool defaultPort = true;
    QString pathAndQuery;
    QString absoluteAddress; // scheme://host[:port]/path?query: for a proxy, and what Qt's network access asks
    QString referer;
    QByteArray cookies;      // the Cookie value ("a=1; b=2"), sent when not empty
    qint64 rangeFrom = 0;    // > 0: continue from there
    QByteArray validator;    // If-Range value, with rangeFrom
    bool viaProxy = false;   // on the program's own socket, asked of a proxy
};

// True when the text holds a carriage return, a line feed or NUL: it can
// never go into a request line or field.
bool HoldsLineBreakOrNul(QStringView s);
bool HoldsLineBreakOrNul(QByteArrayView s);

// The request; null when a field holds a line break or NUL.
HttpRequest BuildFileRequest(const FileRequest& request);

// The bytes of a request on a connection of the program's own: the request
// line, the fields and the empty line; empty for a null request.
QByteArray RequestBytes(const HttpRequest& request);

} // namespace platform::net
