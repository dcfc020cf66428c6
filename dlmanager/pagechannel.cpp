#include "dlmanager/pagechannel.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace pagechannel {

namespace {

// No message comes near this: anything longer is not one.
constexpr quint32 kMaxMessageBytes = 16 * 1024 * 1024;

template <typename Stream, typename Run>
void runFields(Stream& s, Run& r)
{
    s << r.AppPath << r.CommonPath << r.LanguageFilePath << r.ListName << r.ListBase << r.ResumeMode << r.TotalItems
      << r.DoneItems << r.AddPathToName << r.OverwriteExisting << r.JobState << r.ItemKind << r.ItemName << r.ItemURL
      << r.ItemReferer << r.ItemFolder << r.ItemLine << r.StatusText << r.ItemNote << r.ItemRefused << r.ProgressText
      << r.RateText << r.StoppedByUser << r.LogDirty << r.StartTime;
}

// The same fields in the same order, read.
void readRun(QDataStream& s, RunState& r)
{
    s >> r.AppPath >> r.CommonPath >> r.LanguageFilePath >> r.ListName >> r.ListBase >> r.ResumeMode >> r.TotalItems >>
        r.DoneItems >> r.AddPathToName >> r.OverwriteExisting >> r.JobState >> r.ItemKind >> r.ItemName >> r.ItemURL >>
        r.ItemReferer >> r.ItemFolder >> r.ItemLine >> r.StatusText >> r.ItemNote >> r.ItemRefused >> r.ProgressText >>
        r.RateText >> r.StoppedByUser >> r.LogDirty >> r.StartTime;
}

} // namespace

ItemState ItemState::of(const RunState& run)
{
    return ItemState{run.JobState, run.StatusText, run.ItemNote, run.ItemName, run.ItemURL};
}

void ItemState::applyTo(RunState& run) const
{
    run.JobState = jobState;
    run.StatusText = statusText;
    run.ItemNote = itemNote;
    run.ItemName = itemName;
    run.ItemURL = itemURL;
}

QByteArray encode(const Message& m)
{
    QByteArray bytes(4, '\0');
    {
        QDataStream s(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        s.setVersion(QDataStream::Qt_6_0);
        s << static_cast<quint8>(m.kind) << m.serial;
        switch (m.kind) {
        case Kind::Start: runFields(s, m.run); break;
        case Kind::State:
        case Kind::File:
        case Kind::Ended:
            s << m.item.jobState << m.item.statusText << m.item.itemNote << m.item.itemName << m.item.itemURL;
            break;
        case Kind::Broken: s << m.text; break;
        case Kind::Stop:
        case Kind::Spent: break;
        }
    }
    qToBigEndian(static_cast<quint32>(bytes.size() - 4), bytes.data());
    return bytes;
}

std::optional<Message> take(QByteArray& buffer, bool& broken)
{
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxMessageBytes) {
        broken = true;
        return std::nullopt;
    }
    if (static_cast<quint64>(buffer.size()) < 4 + static_cast<quint64>(length))
        return std::nullopt;
    const QByteArray payload = buffer.mid(4, length);
    buffer.remove(0, 4 + length);

    Message m;
    QDataStream s(payload);
    s.setVersion(QDataStream::Qt_6_0);
    quint8 kind = 0;
    s >> kind >> m.serial;
    m.kind = static_cast<Kind>(kind);
    switch (m.kind) {
    case Kind::Start: readRun(s, m.run); break;
    case Kind::State:
    case Kind::File:
    case Kind::Ended:
        s >> m.item.jobState >> m.item.statusText >> m.item.itemNote >> m.item.itemName >> m.item.itemURL;
        break;
    case Kind::Broken: s >> m.text; break;
    case Kind::Stop:
    case Kind::Spent: break;
    default: broken = true; return std::nullopt;
    }
    if (s.status() != QDataStream::Ok || !s.atEnd()) {
        broken = true;
        return std::nullopt;
    }
    return m;
}

} // namespace pagechannel
