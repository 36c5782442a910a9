/*
 * Reads memory figures of this process from /proc: single status lines give the current and peak
 * resident size, and clear_refs resets the peak. ofThisProcess walks smaps line by line. It
 * remembers the backing of the latest mapping header and adds each Rss and Pss line to the process
 * total, to the group groupOf picks and to its file. Both tallies are then sorted by resident
 * size.
 */
#include "support/ProcessMemory.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

// A "Vm…:" line of /proc/self/status in megabytes, 0 when it cannot be read.
double statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

double peakResidentMegabytes()
{
    return statusMegabytes("VmHWM:");
}

bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the peak resident size the kernel reports as VmHWM.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

namespace {

// The group of a mapping by what backs it; the order matters (a Mesa driver is a library too).
QString groupOf(const QByteArray &backing)
{
    struct Rule
    {
        const char *needle;
        const char *group;
    };
    static const Rule rules[] = {
        {"[heap]", "heap"},
        {"[stack]", "main stack"},
        {"libLLVM", "llvm"},
        {"/dri/", "mesa"},
        {"libgallium", "mesa"},
        {"libGL", "mesa"},
        {"libEGL", "mesa"},
        {"libglapi", "mesa"},
        {"libQt6", "qt libraries"},
        {"libicu", "icu"},
        {"libav", "ffmpeg"},
        {"libsw", "ffmpeg"},
        {"/fonts/", "fonts"},
        {"fontconfig", "font caches"},
        {"/dev/shm", "shared memory"},
        {"memfd:", "shared memory"},
        {"SYSV", "shared memory"},
        {".so", "other libraries"},
    };
    // A mapping with no path is anonymous; bracketed names such as [heap] go through the rules.
    if (backing.isEmpty())
        return QStringLiteral("anonymous");
    // The first needle found wins, so ".so", listed last, catches only libraries that no earlier
    // rule named; a path holding both "/dri/" and ".so" goes to mesa.
    for (const Rule &rule : rules) {
        if (backing.contains(rule.needle))
            return QString::fromLatin1(rule.group);
    }
    return QStringLiteral("other files");
}

QList<ResidentMemory::Share> largestFirst(const QHash<QString, ResidentMemory::Share> &shares)
{
    QList<ResidentMemory::Share> list = shares.values();
    // Sorted by Rss alone; Pss does not affect the order.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.rssMB > b.rssMB; });
    return list;
}

} // namespace

ResidentMemory ResidentMemory::ofThisProcess()
{
    ResidentMemory memory;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return memory;
    QHash<QString, Share> groups;
    QHash<QString, Share> files;
    QByteArray backing;
    // A mapping's header is "start-end perms offset device inode [path]"; its fields follow, one a line.
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // Exact field names with their colon, so lines such as "Pss_Anon:" are not counted.
        const bool isRss = line.startsWith("Rss:");
        const bool isPss = line.startsWith("Pss:");
        if (!isRss && !isPss) {
            const QList<QByteArray> header = line.simplified().split(' ');
            // A header starts with an address range holding '-' and no trailing colon, which sets
            // it apart from field lines such as "VmFlags:".
            if (header.size() >= 5 && header.first().contains('-') && !header.first().endsWith(':'))
                backing = header.size() > 5 ? line.mid(line.indexOf(header.at(5))) : QByteArray();
            continue;
        }
        // The number after the five-character field name, in kB.
        const double megabytes = line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
        const QString group = groupOf(backing);
        // All anonymous mappings share one per-file entry named "anonymous".
        const QString file = backing.isEmpty() ? group : QString::fromUtf8(backing);
        Share &groupShare = groups[group];
        Share &fileShare = files[file];
        groupShare.name = group;
        fileShare.name = file;
        (isRss ? groupShare.rssMB : groupShare.pssMB) += megabytes;
        (isRss ? fileShare.rssMB : fileShare.pssMB) += megabytes;
        (isRss ? memory.rssMB : memory.pssMB) += megabytes;
    }
    memory.groups = largestFirst(groups);
    memory.files = largestFirst(files);
    return memory;
}
