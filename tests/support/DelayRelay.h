#pragma once

#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>

// A TCP relay on loopback that stands for a distant server: every byte is held for the given
// time in each direction before it is passed on, and a new connection reaches the server one
// round trip after it was opened, as a TCP handshake over that link would. It passes TLS through
// untouched and counts the connections it carried. It runs on a thread of its own, so a test or a
// benchmark may block its own thread (waiting for a child process) while traffic flows.
class DelayRelay
{
public:
    // Relays to 127.0.0.1:targetPort; oneWay is half the round trip.
    DelayRelay(quint16 targetPort, std::chrono::milliseconds oneWay);
    ~DelayRelay();
    DelayRelay(const DelayRelay &) = delete;
    DelayRelay &operator=(const DelayRelay &) = delete;

    // The port clients connect to; 0 when it could not listen.
    quint16 port() const { return m_port; }
    // Connections accepted so far.
    int connections() const { return m_connections.load(); }

private:
    class Listener;

    QThread m_thread;
    Listener *m_listener = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_connections{0};
};
