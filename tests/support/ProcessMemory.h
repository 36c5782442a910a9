#pragma once

#include <QList>
#include <QString>

// The resident memory of this process in megabytes (VmRSS), 0 when it cannot be read.
double residentMegabytes();
// The most resident memory this process has had (VmHWM), since it began or since the last reset.
double peakResidentMegabytes();
// Starts the peak over from the memory resident now; false where the kernel does not allow it.
bool resetPeakResident();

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
