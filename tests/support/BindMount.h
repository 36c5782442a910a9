#pragma once

#include <QString>

// One folder bound onto another (mount --bind) while the object lives: what a bind mount in
// /etc/fstab or a desktop's mount tool makes of a folder of the same disk, which has its parent's
// device number. Mounting needs root (or CAP_SYS_ADMIN): isMounted() is false, with the reason in
// failureReason(), where it is not allowed.
class BindMount
{
public:
    BindMount(const QString &source, const QString &target);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString failureReason() const { return m_failureReason; }

private:
    QString m_target;
    bool m_mounted = false;
    QString m_failureReason;
};
