#pragma once
// The shared state file of the simulated rig, one for every program of the user on the
// machine: DIR/state beside the lock file DIR/lock, where DIR is $VELMORA_SIM_DIR when set
// (tests give every case a private one), else $XDG_RUNTIME_DIR/velmora-sim, else
// /dev/shm/velmora-sim-UID (a memory file system, like the runtime directory), else
// /tmp/velmora-sim-UID.
//
// A change is read, modified and written while holding an exclusive flock on the lock
// file, so two programs claiming at the same moment cannot both win. The new text goes to
// a temporary file that replaces the state by rename, so a reader without the lock sees
// the old state or the new one, never half of one. Every rename gives the file a new
// inode, which is how a reader tells cheaply (one stat) that something has changed.
//
// Only a missing file means the defaults. A file that exists but cannot be read (EACCES,
// EMFILE, EIO, ...) or is damaged is a fault: nothing is taken from it, nothing is written
// over it, and problem() says what is wrong with which file, until a read succeeds again.
// A damaged file is kept as it is for the user to look at.

#include "instrument/simulated/rig_state.h"

#include <functional>
#include <string>
#include <sys/types.h>

std::string DefaultRigDirectory();
// Where small files shared by the user's programs belong: $XDG_RUNTIME_DIR, /dev/shm or /tmp.
std::string RuntimeDirectory();
// Reads a whole small file with plain system calls: 0 when read, else the errno of the
// failure (ENOENT when there is no such file).
int ReadSmallFile(const std::string& path, std::string& text);

class RigStateFile {
public:
    // An empty directory means DefaultRigDirectory(). The directory is made when missing.
    explicit RigStateFile(std::string directory = {});
    ~RigStateFile();
    RigStateFile(const RigStateFile&) = delete;
    RigStateFile& operator=(const RigStateFile&) = delete;

    const std::string& directory() const { return directory_; }
    const std::string& statePath() const { return statePath_; }

    // The state as the file holds it now (the defaults when there is no file yet). When the
    // file cannot be read, the state last read (the defaults at first), and problem() says
    // why.
    RigState Read();
    // Replaces `state` with the file's and gives true when the file has changed since
    // the last Read, ReadIfChanged or Update of this object; otherwise one stat only. A
    // file that cannot be read leaves `state` as it is (see problem()) and is tried again
    // at the next call.
    bool ReadIfChanged(RigState& state);
    // Applies the change to the current state under the lock and writes the result when
    // it differs. Gives the state as it now stands, or the unchanged state and false in
    // `written` when the file cannot be read or written (problem() says which).
    RigState Update(const std::function<void(RigState&)>& change, bool* written = nullptr);
    // "" after a successful read; else "FILE: reason" of the last failed read or write.
    const std::string& problem() const { return problem_; }

    // Holds the lock across several reads and Updates, so that a look at the state and the
    // changes made after it are one step for every other program (they wait meanwhile).
    // Holds nest with the Updates inside them. False, with the reason in *problem, when
    // the lock cannot be taken.
    bool Hold(std::string* problem);
    void EndHold();

private:
    struct Stamp {
        ino_t inode = 0;
        long long size = -1;
        long long mtimeNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    Stamp CurrentStamp() const;
    // The file's state into `state`; false (state untouched) when it cannot be used.
    bool ReadFile(RigState& state, Stamp& stamp);
    bool WriteFile(const RigState& state);
    bool Lock();
    void Unlock();

    std::string directory_;
    std::string statePath_;
    std::string lockPath_;
    int lockFd_ = -1;
    int lockDepth_ = 0; // Hold and Update nest: the flock is dropped when the last ends
    Stamp seen_;
    RigState last_; // the state of the last good read
    std::string problem_;
};
