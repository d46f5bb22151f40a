#pragma once
// Locks where the file system gives none. An NFS home whose lock service
// does not answer refuses every flock() with ENOLCK; a lock file there names
// its holder instead: this machine, its present boot, and the process with
// the moment it started (a process number alone is given again to others).
// Linux only: Windows' own locks are taken on its own file systems.
#include <string>
#include <string_view>

namespace velmora {

// Whether flock() failed with `error` because the file system gives no
// locks at all, rather than because another process holds one.
bool locksRefusedHere(int error);

// The record naming this process as a holder.
std::string thisProcessAsHolder();

// Whether the holder a record names may still run. A process of this
// machine runs when one of its number and starting moment does, and never
// after the machine was started again; one of another machine sharing the
// folder may run for all this machine can tell, and so may one whose start
// was not known. An empty or unreadable record names no one.
bool holderMayRun(std::string_view record);

}  // namespace velmora
