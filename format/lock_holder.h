#pragma once
// Locks where the file system gives none. An NFS home whose lock service
// does not answer refuses every flock() with ENOLCK; a lock file there names
// its holder instead: the machine (its installation's identifier), its
// present boot, and the process with the moment it started (a process
// number alone is given again to others). Linux only: Windows' own locks
// are taken on its own file systems.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Whether flock() failed with `error` because the file system gives no
// locks at all, rather than because another process holds one.
bool locksRefusedHere(int error);

// The record naming this process as a holder.
std::string thisProcessAsHolder();

// Whether the holder a record names may still run. A process of this
// machine runs when one of its number and starting moment does and has not
// ended, and never after the machine was started again; one of another
// machine sharing the folder may run for all this machine can tell. An
// empty or unreadable record names no one.
bool holderMayRun(std::string_view record);

// The same for a holder of this machine only; one of another machine is
// taken not to run.
bool holderOfThisMachineMayRun(std::string_view record);

}  // namespace velmora
