#pragma once

// A sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage counters)
// runs our code several times slower and keeps threads of its own; a time bound in a test that is
// there to catch runaway work, not to measure speed, allows for that.
namespace SanitizerBuild {
inline constexpr bool active = LYRABOX_SANITIZER_BUILD;
inline constexpr int slowdown = active ? 6 : 1;
} // namespace SanitizerBuild
