/*
 * Caches the enumerator's result, and names() enumerates again when the folder is unwatched, not
 * yet read, or stale. A folder change sets a fresh settle deadline, and the list stays stale until
 * an enumeration runs after that deadline.
 */
#include "link/devicelist.h"

#include <QDir>

WatchedDeviceList::WatchedDeviceList(const QString &folder, Enumerator enumerate, int settleMs)
    : enumerate_(std::move(enumerate))
    , settleMs_(settleMs)
{
    watching_ = QDir(folder).exists() && watcher_.addPath(folder);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] {
                settle_ = QDeadlineTimer(settleMs_);
                stale_ = true;
            });
}

QStringList WatchedDeviceList::names()
{
    if (!watching_ || !enumerated_ || stale_) {
        cached_ = enumerate_();
        enumerated_ = true;
        stale_ = !settle_.hasExpired();
    }
    return cached_;
}
