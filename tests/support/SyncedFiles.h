#pragma once

#include <QString>

// Every fsync of the test program is seen here before it reaches the
// system, so a test can tell whether a file or folder was flushed.
class SyncedFiles {
public:
    SyncedFiles();  // forgets what was flushed before
    bool Contains(const QString& path) const;  // the file or folder now at path
};
