#include "platform/net/resumerule.h"

#include <cerrno>
#include <sys/xattr.h>

namespace platform::net {

namespace {

constexpr qsizetype kMaxValidatorBytes = 1000;

bool isWeakTag(QByteArrayView tag)
{
    return tag.startsWith("W/");
}

QByteArray attribute(int fd, const char* name)
{
    char value[1024];
    const ssize_t n = ::fgetxattr(fd, name, value, sizeof value);
    return n > 0 ? QByteArray(value, static_cast<qsizetype>(n)) : QByteArray();
}

// 0, or the errno of a removal that failed for another reason than the
// mark's absence.
int removeMark(int fd, const char* name)
{
    if (::fremovexattr(fd, name) == 0 || errno == ENODATA || errno == ENOTSUP)
        return 0;
    return errno;
}

int setMark(int fd, const char* name, const QByteArray& value)
{
    return ::fsetxattr(fd, name, value.constData(), static_cast<size_t>(value.size()), 0) == 0 ? 0 : errno;
}

bool keepable(const QByteArray& v)
{
    return !v.isEmpty() && v.size() <= kMaxValidatorBytes && !v.contains('\r') && !v.contains('\n') &&
           !v.contains('\0');
}

} // namespace

QByteArray AnswerValidator(const HttpHead& head)
{
    const std::optional<QByteArray> tag = head.field("ETag");
    if (tag && !tag->isEmpty() && !isWeakTag(*tag))
        return *tag;
    if (const auto date = head.field("Last-Modified"); date && !date->isEmpty())
        return *date;
    return tag.value_or(QByteArray());
}

bool IsStrongValidator(QByteArrayView validator)
{
    return !validator.isEmpty() && !isWeakTag(validator);
}

ResumeVerdict MayContinue(const ResumeOrigin& held)
{
    if (held.validator.isEmpty())
        return ResumeVerdict::NoValidator;
    if (!IsStrongValidator(held.validator))
        return ResumeVerdict::WeakValidator;
    return ResumeVerdict::Continue;
}

ResumeVerdict Continues(const ResumeOrigin& held, const ResumeOrigin& answered)
{
    if (const ResumeVerdict verdict = MayContinue(held); verdict != ResumeVerdict::Continue)
        return verdict;
    if (answered.validator != held.validator)
        return ResumeVerdict::OtherVersion;
    if (answered.total != held.total)
        return ResumeVerdict::OtherSize;
    return ResumeVerdict::Continue;
}

const char* ResumeVerdictText(ResumeVerdict verdict)
{
    switch (verdict) {
    case ResumeVerdict::Continue: return "";
    case ResumeVerdict::NoValidator: return "the server gave no validator of the file with the part already fetched";
    case ResumeVerdict::WeakValidator: return "the server gave only a weak version tag with the part already fetched";
    case ResumeVerdict::OtherVersion: return "the file on the server has another version tag than the part already fetched";
    case ResumeVerdict::OtherSize: return "the file on the server has another size than the part already fetched";
    }
    return "";
}

ResumeOrigin ReadResumeOrigin(int fd)
{
    if (fd < 0)
        return {};
    bool ok = false;
    const qint64 total = attribute(fd, kResumeTotalAttribute).toLongLong(&ok);
    return {attribute(fd, kResumeValidatorAttribute), ok && total >= 0 ? total : -1};
}

int WriteResumeOrigin(int fd, const ResumeOrigin& origin)
{
    int error = keepable(origin.validator) ? setMark(fd, kResumeValidatorAttribute, origin.validator)
                                           : removeMark(fd, kResumeValidatorAttribute);
    if (error == 0) {
        error = origin.total < 0 ? removeMark(fd, kResumeTotalAttribute)
                                 : setMark(fd, kResumeTotalAttribute, QByteArray::number(origin.total));
    }
    if (error != 0)
        removeMark(fd, kResumeValidatorAttribute);
    return error;
}

} // namespace platform::net
