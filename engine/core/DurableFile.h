#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace powder {

/// Why a durable write failed: the step, the file that step worked on and the system's reason.
struct DurableWriteError {
    enum class Step {
        /// `file` exists and the write was told to keep it.
        Exists,
        /// The temporary file could not be made.
        Create,
        /// Writing, syncing or closing the temporary file failed (a full disk, a file-size limit, say).
        Write,
        /// The temporary file could not take the file's name.
        Replace,
    };
    Step step = Step::Create;
    std::filesystem::path file;
    /// The errno value; 0 for `Exists`.
    int error = 0;

    /// The system's words for `error` ("No space left on device", "File too large").
    std::string Reason() const;
};

struct DurableWriteOptions {
    /// Whether an existing file is replaced. When it is kept, the new file takes its name through a hard link,
    /// which fails when the name exists: a file that appears meanwhile is kept too.
    bool replace = true;
};

/// Writes `text` as the whole of `file` so that a crash or kill at any moment leaves the old file or the new
/// one, never a torn one: the text goes to a temporary file of its own beside it (`<file>.tmp-XXXXXX`), is
/// synced to disk, takes the file's name and the folder is synced. Every write, the sync and the close are
/// checked; on failure the temporary file is taken away and `file` is as it was. Writes of one file never share
/// a temporary, so two writers at once never spoil each other's; and the temporaries that killed writes of the
/// same file left behind (no writer holds them: each holds a lock on its own while it works) are removed first.
std::optional<DurableWriteError> WriteFileDurably(const std::filesystem::path& file, std::string_view text,
                                                  const DurableWriteOptions& options = {});

/// Removes what killed writes of `file` left behind: its temporaries that no writer holds. A write does this
/// itself; for callers that clean a folder before a run.
void RemoveStaleTemporaries(const std::filesystem::path& file);

} // namespace powder
