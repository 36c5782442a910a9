#pragma once

struct pa_context;

// The desktop's PulseAudio server (or PipeWire's PulseAudio service) as every connection of ours
// reaches it: the output, the device list and the question which of them to use.
namespace PulseServer {

// Begins connecting; false when no server is there to take the connection, which libpulse knows
// from within the call (no socket, or nobody listening on it). Never starts a server: the caller
// would wait for it to come up.
bool beginConnect(pa_context *context);

// Whether a server is there to take a connection. Never waits for it to answer: a server that
// takes connections and then hangs is there all the same, and the output and the device list
// wait for it on threads of their own.
bool isThere();

} // namespace PulseServer
