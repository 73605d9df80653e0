#pragma once
// The parser helper's confinement: once in, the process can do little but
// parse. Linux only.

namespace render_sandbox {

// From here on and for good, this process (which must have one thread) may
// only read standard input, write standard output and error, manage its
// memory (never executable), abort and end; any other system call kills it
// with SIGSYS. No new privileges can be gained, by exec or otherwise. False, with
// errno set, when the kernel refused it: the process must not parse then.
bool Enter();

}  // namespace render_sandbox
