#pragma once

// The one rule by which the programs' own file fetches (the browser's
// background fetcher and the download manager's file items) continue a
// partial file with a range request, and the marks a partial carries for it.
//
// A partial is continued only under a strong validator: the strong ETag of
// the answer its bytes came with, else that answer's Last-Modified. The
// range request names it in If-Range, and the part that comes is added only
// when its answer repeats it and the file's size. A weak ETag (W/"...") may
// not stand in If-Range and cannot tell two versions of one size apart, so
// a partial fetched under a weak tag alone, or under no validator at all,
// starts again from its first byte: a server that ignores If-Range would
// otherwise splice two versions of the file.

#include "platform/net/httpresponse.h"

#include <QByteArray>
#include <QByteArrayView>

namespace platform::net {

// Where the marks are kept, on the partial file itself.
inline constexpr const char* kResumeValidatorAttribute = "user.z5.validator";
inline constexpr const char* kResumeTotalAttribute = "user.z5.total";

// What a partial's bytes were fetched with: the answer's validator (see
// AnswerValidator; empty for none) and the whole file's size (-1 when the
// answer did not tell it).
struct ResumeOrigin {
    QByteArray validator;
    qint64 total = -1;
    bool operator==(const ResumeOrigin&) const = default;
};

// The validator an answer gives its file: its ETag when strong, else its
// Last-Modified, else a weak ETag (kept only to say why the partial is not
// continued), else empty.
QByteArray AnswerValidator(const HttpHead& head);
// True for a validator a partial may be continued under: a strong ETag or a
// date, never a weak ETag or nothing.
bool IsStrongValidator(QByteArrayView validator);

enum class ResumeVerdict {
    Continue,
    NoValidator,   // the partial was fetched under no validator
    WeakValidator, // ... under a weak ETag alone
    OtherVersion,  // the answer carries another validator than the partial's
    OtherSize,     // ... or another size of the whole file
};

// Whether a partial fetched under held may be continued at all: asked
// before a range request is sent.
ResumeVerdict MayContinue(const ResumeOrigin& held);
// Whether the part an answer brings continues a partial fetched under held.
ResumeVerdict Continues(const ResumeOrigin& held, const ResumeOrigin& answered);
// Why a partial was not continued, in a few English words ("" for Continue).
const char* ResumeVerdictText(ResumeVerdict verdict);

// The marks of the partial open at fd; none for marks missing or unreadable.
ResumeOrigin ReadResumeOrigin(int fd);
// Marks the partial open at fd with origin (a validator too long or holding
// a line break is not kept, nor an unknown size). 0, or the errno of the
// mark that could not be set or removed; then no validator is left on the
// file, so that it is never continued under stale marks.
int WriteResumeOrigin(int fd, const ResumeOrigin& origin);

} // namespace platform::net
