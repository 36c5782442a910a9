/*
 * Lets the calling thread lose the capabilities that override permission bits for as long as the
 * object lives. The constructor reads the capability sets with capget, saves the effective set,
 * clears the two override bits and writes the sets back with capset. The destructor restores the
 * saved effective set only if that drop succeeded.
 */
#include "support/PermissionBitsApply.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Both capability numbers are below 32, so the mask fits in the first data word, data[0].
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool readCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionBitsApply::PermissionBitsApply()
{
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(data))
        return;
    m_savedEffective = data[0].effective;
    // A thread that holds neither bit has nothing to drop. It is active, and m_dropped stays
    // false, so the destructor leaves its sets alone.
    if (!(data[0].effective & kOverrides)) {
        m_active = true;
        return;
    }
    data[0].effective &= ~kOverrides;
    m_dropped = writeCapabilities(data);
    // If capset fails, the object reports inactive and the destructor restores nothing.
    m_active = m_dropped;
}

PermissionBitsApply::~PermissionBitsApply()
{
    __user_cap_data_struct data[2]{};
    if (!m_dropped || !readCapabilities(data))
        return;
    // Only the effective set was changed, and the permitted set still holds the bits, so they can
    // be raised again.
    data[0].effective = m_savedEffective;
    writeCapabilities(data);
}
