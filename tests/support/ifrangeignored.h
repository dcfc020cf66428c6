#pragma once

// A partial file's resume against a server that ignores If-Range: every
// range request gets the rest of the file the server holds now, with a 206.
// The cases cross the validators a server may give ({strong ETag, weak
// ETag, Last-Modified, a weak ETag beside a Last-Modified, none}) with what it holds by the resume (the same
// bytes, or changed bytes of the same size). The partial holds the first
// half of version 1, marked as version 1's answer marked it.

#include "scriptedserver.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

namespace ifrange {

// Two versions of one file, of the same size.
inline const QByteArray kVersion1 = "AAAAAAAAAABBBBBBBBBB";
inline const QByteArray kVersion2 = "CCCCCCCCCCDDDDDDDDDD";
inline constexpr qsizetype kHeld = 10;

struct Version {
    QByteArray bytes;
    QByteArray fields; // the validator fields of its answers, each with its CR LF
};

struct Case {
    const char* name;
    QByteArray heldValidator; // the partial's validator mark, as version 1's answer gave it
    Version now;              // what the server holds by the resume
    bool strong;              // a strong validator: the partial may be continued
    const char* noteHas;      // what says why it started again (when it did)

    bool changed() const { return now.bytes != kVersion1; }
    bool resumed() const { return strong && !changed(); }
};

inline QList<Case> cases()
{
    const QByteArray monday = "Mon, 01 Jan 2024 00:00:00 GMT";
    const QByteArray tuesday = "Tue, 02 Jan 2024 00:00:00 GMT";
    return {
        {"strong ETag, same bytes", "\"v1\"", {kVersion1, "ETag: \"v1\"\r\n"}, true, nullptr},
        {"strong ETag, changed bytes", "\"v1\"", {kVersion2, "ETag: \"v2\"\r\n"}, true, "another version tag"},
        // A weak tag may stay the same over a change of the bytes.
        {"weak ETag, same bytes", "W/\"v1\"", {kVersion1, "ETag: W/\"v1\"\r\n"}, false, "weak"},
        {"weak ETag, changed bytes", "W/\"v1\"", {kVersion2, "ETag: W/\"v1\"\r\n"}, false, "weak"},
        {"Last-Modified, same bytes", monday, {kVersion1, "Last-Modified: " + monday + "\r\n"}, true, nullptr},
        {"Last-Modified, changed bytes", monday, {kVersion2, "Last-Modified: " + tuesday + "\r\n"}, true,
         "another version tag"},
        // Beside a weak tag, the date is the validator.
        {"weak ETag and Last-Modified, same bytes", monday,
         {kVersion1, "ETag: W/\"v1\"\r\nLast-Modified: " + monday + "\r\n"}, true, nullptr},
        {"weak ETag and Last-Modified, changed bytes", monday,
         {kVersion2, "ETag: W/\"v1\"\r\nLast-Modified: " + tuesday + "\r\n"}, true, "another version tag"},
        {"no validator, same bytes", QByteArray(), {kVersion1, QByteArray()}, false, "started again"},
        {"no validator, changed bytes", QByteArray(), {kVersion2, QByteArray()}, false, "started again"},
    };
}

// The answer of a server holding now, whatever If-Range says.
inline Answer answerIgnoringIfRange(const QByteArray& request, const Version& now)
{
    const QByteArray total = QByteArray::number(now.bytes.size());
    const QByteArray marker = "\r\nRange: bytes=";
    const qsizetype at = request.indexOf(marker);
    if (at >= 0) {
        const qsizetype digits = at + marker.size();
        const qint64 from = request.mid(digits, request.indexOf('-', digits) - digits).toLongLong();
        return Answer{{"HTTP/1.1 206 Partial Content\r\n" + now.fields + "Content-Range: bytes " +
                       QByteArray::number(from) + "-" + QByteArray::number(now.bytes.size() - 1) + "/" + total +
                       "\r\nContent-Length: " + QByteArray::number(now.bytes.size() - from) + "\r\n\r\n" +
                       now.bytes.mid(from)}};
    }
    return Answer{{"HTTP/1.1 200 OK\r\n" + now.fields + "Content-Length: " + total + "\r\n\r\n" + now.bytes}};
}

// The requests of one case's resume: a range naming the held validator only
// under a strong one, else the whole file at once; a second, whole request
// only after a strong validator's part turned out to be of another version.
inline void expectRequestsOf(const Case& c, const QList<QByteArray>& requests)
{
    ASSERT_FALSE(requests.isEmpty());
    const QByteArray& first = requests.first();
    if (c.strong) {
        EXPECT_TRUE(first.contains("\r\nRange: bytes=10-\r\n")) << first.constData();
        EXPECT_TRUE(first.contains(QByteArray("\r\nIf-Range: " + c.heldValidator + "\r\n"))) << first.constData();
    } else {
        // Nothing to name in If-Range: the whole file is asked for.
        EXPECT_FALSE(first.contains("Range:")) << first.constData();
    }
    EXPECT_EQ(requests.size(), c.strong && c.changed() ? 2 : 1);
    EXPECT_FALSE(requests.last().contains("Range:") && !c.resumed()) << requests.last().constData();
}

} // namespace ifrange
