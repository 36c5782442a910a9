#pragma once

#include <QtGlobal>

#include <utility>

// A service held by the application's owner (app/AppServices), and the look-up of it for code that
// cannot be handed it: X::shared() and the QML singletons' create(). The instance is the shared one
// from its construction until its destruction begins; asking before or after is a fault of the
// caller (Q_ASSERT), as nothing makes a service on demand any more.
template <typename T>
class SharedInstance
{
public:
    template <typename... Args>
    explicit SharedInstance(Args &&...args)
        : m_object(std::forward<Args>(args)...)
    {
        Q_ASSERT_X(!s_current, "SharedInstance", "a second owner of the same service");
        s_current = &m_object;
    }
    ~SharedInstance() { s_current = nullptr; }
    SharedInstance(const SharedInstance &) = delete;
    SharedInstance &operator=(const SharedInstance &) = delete;

    T &operator*() { return m_object; }
    T *operator->() { return &m_object; }

    static T &current()
    {
        Q_ASSERT_X(s_current, "SharedInstance", "no owner has made this service");
        return *s_current;
    }

private:
    T m_object;
    static inline T *s_current = nullptr;
};
