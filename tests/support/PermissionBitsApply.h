#pragma once

// Tests run as root, and root reads a folder of mode 000 all the same. While one of these lives,
// the calling thread gives up the capabilities that override permission bits (as root) or needs
// none (as a user), so such a folder is unreadable to it as to any user; threads it starts
// meanwhile inherit that. The capabilities come back when it goes. active() is false when they
// could not be set aside: the test then skips.
class PermissionBitsApply
{
public:
    PermissionBitsApply();
    ~PermissionBitsApply();
    PermissionBitsApply(const PermissionBitsApply &) = delete;
    PermissionBitsApply &operator=(const PermissionBitsApply &) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
    bool m_dropped = false;
    unsigned m_savedEffective = 0;
};
