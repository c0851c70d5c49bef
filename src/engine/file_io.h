// file_io.h: the one way the game writes and reads its files. Writes go to a
// temporary file in the same folder that is renamed over the old one and the
// folder is synced, so a crash mid-write never leaves a torn file (files
// staged in a folder of their own, which one rename puts in place, are
// written directly and synced together); reads are bounded by a size cap; a
// damaged file is set aside rather than overwritten.
// Safe on any thread as long as no two threads write the same path. Kill
// tests can stop a run at a chosen rename through SetRenameHook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

// Writes `size` bytes to `path` through a temporary file and a rename.
// Returns false (and leaves any old file untouched) when it fails.
bool WriteFileAtomically(const std::filesystem::path& path, const void* data, size_t size);

// Makes the renames and removals done inside `folder` survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

// One file of a batch: its bytes are made on the thread that writes it.
struct FileToWrite {
    std::filesystem::path path;
    std::function<std::vector<uint8_t>()> bytes;
};

// Writes a batch of files, `threads` at a time, each through its own
// temporary file that is synced before the rename; each folder is synced once,
// after the last rename in it. When it returns every file written survives a
// power cut. Returns the paths that could not be written (their old files are
// untouched).
std::vector<std::filesystem::path> WriteFilesAtomically(std::vector<FileToWrite> files, unsigned threads);

// Writes files into a folder of their own that nothing reads before the
// caller renames it into place, without temporary files, and makes them all
// survive a power cut with one sync of their file system rather than one per
// file. Returns the paths that could not be written (and the folder, when the
// sync failed).
std::vector<std::filesystem::path> WriteFilesSyncedOnce(std::vector<FileToWrite> files);

// Reads a whole regular file of at most `max_size` bytes. Returns nothing when
// the file is missing, not a regular file, unreadable or larger than the cap.
std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path, size_t max_size);

// Renames a file that cannot be trusted to "<name>.bad" beside it and prints
// one line on stderr saying what happened (a failure only when
// `report_failure`: a caller trying again has said it once). Returns whether
// it was kept; when it was not, the caller must leave the original in place
// (never overwrite it).
bool SetAsideDamagedFile(const std::filesystem::path& path, bool report_failure = true);

// Removes `folder` and everything in it as one step: it is first renamed to a
// leftover name of this run beside it (and that rename synced), then removed.
// A run killed midway leaves the whole folder or a leftover, never half a
// folder. True when the folder is gone from its place (or was never there);
// `error` tells what failed otherwise, or why the leftover stayed.
bool RemoveFolderAtomically(const std::filesystem::path& folder, std::error_code& error);

// Removes, in `parent`, the leftovers of RemoveFolderAtomically that earlier
// runs did not finish removing.
void RemoveStaleFolderLeftovers(const std::filesystem::path& parent);

// Whether `path` names a temporary file of WriteFileAtomically (of any run).
bool IsTemporaryFile(const std::filesystem::path& path);

// Removes the temporary files that WriteFileAtomically left behind in `folder`
// (and its subfolders when `include_subfolders`) when an earlier run was
// killed between creating one and renaming it. This process's own temporary
// files are left alone, so a write in flight is never disturbed.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, bool include_subfolders);

// Renames `from` to `to` (`error` tells what failed). Every rename the game
// makes goes through here, so a kill test can stop at any of them.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Whether a rename hook is told just before a rename or just after it.
enum class RenameMoment { BEFORE, AFTER };

// Called just before and just after each rename made by RenameFile (a
// temporary file over its target, a folder to its leftover name, a damaged
// file aside, a staged batch of files committed and put in place) with the
// path renamed to.
using RenameHook = void (*)(const std::filesystem::path& renamed_to, RenameMoment moment);

// For kill tests only, which stop the run at a chosen rename: the game never
// sets one, and without one a rename costs one atomic load more.
void SetRenameHook(RenameHook hook);
