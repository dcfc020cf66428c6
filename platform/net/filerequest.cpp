#include "platform/net/filerequest.h"

#include <cstdio>

namespace platform::net {

namespace {

// The types the old downloader said it accepts, sent with every file.
constexpr char kAcceptedTypes[] = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
                                  "application/vnd.ms-excel, application/msword, */*";

// An address or path as sent: bytes outside printable ASCII and blanks are
// percent-encoded, everything else is kept as written.
QByteArray encoded(const QString& s)
{
    QByteArray out;
    for (const char c : s.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

bool HoldsLineBreakOrNul(QStringView s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

bool HoldsLineBreakOrNul(QByteArrayView s)
{
    return s.contains('\r') || s.contains('\n') || s.contains('\0');
}

HttpRequest BuildFileRequest(const FileRequest& r)
{
    for (const QString* s : {&r.host, &r.pathAndQuery, &r.absoluteAddress, &r.referer})
        if (HoldsLineBreakOrNul(*s))
            return {};
    if (HoldsLineBreakOrNul(r.validator) || HoldsLineBreakOrNul(r.cookies))
        return {};
    const bool own = r.carrier == RequestCarrier::OwnSocket;
    HttpRequest q;
    q.method = "GET";
    q.target = encoded(own && !r.viaProxy ? r.pathAndQuery : r.absoluteAddress);
    const auto add = [&q](QByteArray name, QByteArray value) { q.fields.append({std::move(name), std::move(value)}); };
    if (own)
        add("Accept", kAcceptedTypes);
    if (!r.referer.isEmpty())
        add("Referer", encoded(r.referer));
    if (!r.cookies.isEmpty())
        add("Cookie", r.cookies);
    if (own) {
        add("Accept-Language", "en-ca");
        add("Accept-Encoding", "identity");
    }
    if (r.rangeFrom > 0) {
        add("Range", "bytes=" + QByteArray::number(r.rangeFrom) + '-');
        if (!r.validator.isEmpty())
            add("If-Range", r.validator);
    }
    add("User-Agent", kUserAgent);
    if (own) {
        add("Host", r.defaultPort ? encoded(r.host) : encoded(r.host) + ':' + QByteArray::number(r.port));
        add("Connection", "close");
    } else {
        // After the User-Agent, where the picture fetch has always sent it.
        add("Accept-Encoding", "identity");
    }
    return q;
}

QByteArray RequestBytes(const HttpRequest& request)
{
    if (request.isNull())
        return {};
    QByteArray bytes = request.method + ' ' + request.target + " HTTP/1.1\r\n";
    for (const HttpField& field : request.fields)
        bytes += field.name + ": " + field.value + "\r\n";
    bytes += "\r\n";
    return bytes;
}

} // namespace platform::net
