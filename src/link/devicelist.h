#pragma once

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <functional>

// A list of serial devices that is enumerated again only when the folder of
// the device files has changed: one enumeration costs milliseconds (much more on
// a small board), while a device list is asked for twice a second. After a
// change the list is enumerated on every call for a while, because a new
// device's file appears before the platform has finished setting it up. Where
// the folder cannot be watched, every call enumerates.
class WatchedDeviceList : public QObject
{
    Q_OBJECT
public:
    using Enumerator = std::function<QStringList()>;

    WatchedDeviceList(const QString &folder, Enumerator enumerate, int settleMs = 3000);

    QStringList names();
    bool watching() const { return watching_; }

private:
    Enumerator enumerate_;
    QFileSystemWatcher watcher_;
    int settleMs_;
    bool watching_ = false;
    bool enumerated_ = false;
    // A change not yet followed by an enumeration after its settle time: the
    // list may be asked for only long after (nobody asks while a link is open).
    bool stale_ = false;
    QDeadlineTimer settle_{0};
    QStringList cached_;
};
