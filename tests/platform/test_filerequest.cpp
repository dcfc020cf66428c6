// The one request builder of the programs' own fetches: what a file request
// on a socket of their own sends to the byte (direct, through a proxy with
// the absolute address, resumed with Range and If-Range, with a referer
// and cookies), the fields a picture asked through Qt's network access
// gets, and the refusal of fields that would split the request.

#include "platform/net/filerequest.h"

#include <QList>
#include <gtest/gtest.h>

using namespace platform::net;

namespace {

const QByteArray kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
                           "application/vnd.ms-excel, application/msword, */*\r\n";
const QByteArray kAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\r\n";

FileRequest plainFile()
{
    FileRequest r;
    r.host = QStringLiteral("h.example");
    r.pathAndQuery = QStringLiteral("/pub/a b.exe?x=1");
    r.absoluteAddress = QStringLiteral("http://h.example/pub/a b.exe?x=1");
    return r;
}

} // namespace

TEST(FileRequest, WhatASocketSends)
{
    FileRequest resumed = plainFile();
    resumed.port = 8080;
    resumed.defaultPort = false;
    resumed.referer = QStringLiteral("http://h.example/page one.html");
    resumed.rangeFrom = 1000;
    resumed.validator = "\"5f-abc\"";
    FileRequest rangeOnly = plainFile();
    rangeOnly.rangeFrom = 7;
    FileRequest proxied = plainFile();
    proxied.viaProxy = true;
    FileRequest withCookies = plainFile();
    withCookies.referer = QStringLiteral("http://h.example/");
    withCookies.cookies = "k=v; s=t";
    const struct {
        const char* name;
        FileRequest request;
        QByteArray bytes;
    } cases[] = {
        {"direct", plainFile(),
         "GET /pub/a%20b.exe?x=1 HTTP/1.1\r\n" + kAccept + "Accept-Language: en-ca\r\nAccept-Encoding: identity\r\n" +
             kAgent + "Host: h.example\r\nConnection: close\r\n\r\n"},
        {"port, referer, range and validator", resumed,
         "GET /pub/a%20b.exe?x=1 HTTP/1.1\r\n" + kAccept +
             "Referer: http://h.example/page%20one.html\r\nAccept-Language: en-ca\r\nAccept-Encoding: identity\r\n"
             "Range: bytes=1000-\r\nIf-Range: \"5f-abc\"\r\n" +
             kAgent + "Host: h.example:8080\r\nConnection: close\r\n\r\n"},
        {"range without a validator", rangeOnly,
         "GET /pub/a%20b.exe?x=1 HTTP/1.1\r\n" + kAccept +
             "Accept-Language: en-ca\r\nAccept-Encoding: identity\r\nRange: bytes=7-\r\n" + kAgent +
             "Host: h.example\r\nConnection: close\r\n\r\n"},
        {"through a proxy", proxied,
         "GET http://h.example/pub/a%20b.exe?x=1 HTTP/1.1\r\n" + kAccept +
             "Accept-Language: en-ca\r\nAccept-Encoding: identity\r\n" + kAgent +
             "Host: h.example\r\nConnection: close\r\n\r\n"},
        {"referer and cookies", withCookies,
         "GET /pub/a%20b.exe?x=1 HTTP/1.1\r\n" + kAccept +
             "Referer: http://h.example/\r\nCookie: k=v; s=t\r\nAccept-Language: en-ca\r\nAccept-Encoding: "
             "identity\r\n" +
             kAgent + "Host: h.example\r\nConnection: close\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestBytes(BuildFileRequest(c.request)), c.bytes) << c.name;
}

// Qt's network access writes Host, Connection and the language itself: a
// picture gets the rest, the same User-Agent among them.
TEST(FileRequest, WhatAPictureAsks)
{
    FileRequest picture;
    picture.carrier = RequestCarrier::QtNetwork;
    picture.host = QStringLiteral("img.example");
    picture.absoluteAddress = QStringLiteral("https://img.example:8443/a%20b.gif?s=1");
    picture.referer = QStringLiteral("http://page.example/a b.html");
    picture.cookies = "k=v";
    const HttpRequest built = BuildFileRequest(picture);
    EXPECT_EQ(built.method, "GET");
    EXPECT_EQ(built.target, "https://img.example:8443/a%20b.gif?s=1");
    EXPECT_EQ(built.fields, (QList<HttpField>{{"Referer", "http://page.example/a%20b.html"},
                                              {"Cookie", "k=v"},
                                              {"User-Agent", kUserAgent},
                                              {"Accept-Encoding", "identity"}}));
    picture.referer.clear();
    picture.cookies.clear();
    EXPECT_EQ(BuildFileRequest(picture).fields,
              (QList<HttpField>{{"User-Agent", kUserAgent}, {"Accept-Encoding", "identity"}}));
}

TEST(FileRequest, AFieldThatWouldSplitTheRequestRefusesIt)
{
    const struct {
        const char* name;
        void (*spoil)(FileRequest&);
    } cases[] = {
        {"referer", [](FileRequest& r) { r.referer = QStringLiteral("x\r\nX-Evil: 1"); }},
        {"cookies", [](FileRequest& r) { r.cookies = "a=1\nX-Evil: 1"; }},
        {"validator", [](FileRequest& r) {
             r.rangeFrom = 5;
             r.validator = "\"e\"\r";
         }},
        {"host", [](FileRequest& r) { r.host = QStringLiteral("h.example") + QChar(0); }},
        {"path", [](FileRequest& r) { r.pathAndQuery = QStringLiteral("/a\nb"); }},
        {"absolute address", [](FileRequest& r) { r.absoluteAddress = QStringLiteral("http://h.example/\r"); }},
    };
    for (const RequestCarrier carrier : {RequestCarrier::OwnSocket, RequestCarrier::QtNetwork}) {
        for (const auto& c : cases) {
            FileRequest r = plainFile();
            r.carrier = carrier;
            c.spoil(r);
            EXPECT_TRUE(BuildFileRequest(r).isNull()) << c.name;
            EXPECT_TRUE(RequestBytes(BuildFileRequest(r)).isEmpty()) << c.name;
        }
    }
}
