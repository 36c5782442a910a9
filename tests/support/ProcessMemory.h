#pragma once

#include <QList>
#include <QString>

// The resident memory of this process in megabytes (VmRSS), 0 when it cannot be read.
double residentMegabytes();

// Where this process's resident memory lies, from /proc/self/smaps: each mapping counted in the
// group its backing names (anonymous memory, the heap, LLVM, Mesa, Qt's libraries, fonts, …) and
// each file on its own.
struct ResidentMemory
{
    struct Share
    {
        QString name;
        double rssMB = 0;
        // Proportional: pages shared with other processes count by their share.
        double pssMB = 0;
    };

    double rssMB = 0;
    double pssMB = 0;
    // Largest first.
    QList<Share> groups;
    QList<Share> files;

    static ResidentMemory ofThisProcess();
};
