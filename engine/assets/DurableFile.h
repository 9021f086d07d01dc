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
        /// Writing, syncing or closing the temporary file failed (a full disk, say).
        Write,
        /// The temporary file could not take the file's name.
        Replace,
    };
    Step step = Step::Create;
    std::filesystem::path file;
    /// The errno value; 0 for `Exists`.
    int error = 0;

    /// The system's words for `error` ("No space left on device").
    std::string Reason() const;
};

struct DurableWriteOptions {
    /// Whether an existing file is replaced. When it is kept, the new file takes its name through a hard link,
    /// which fails when the name exists: a file that appears meanwhile is kept too.
    bool replace = true;
    /// A fresh temporary name beside the file for each write (`<file>.tmp-XXXXXX`), rather than the one name
    /// `<file>.tmp` that every write reuses, so that what a killed write left behind is taken over by the next.
    bool uniqueTemporary = false;
};

/// Writes `text` as the whole of `file` so that a crash or kill at any moment leaves the old file or the new
/// one, never a torn one: the text goes to a temporary file beside it, is synced to disk, takes the file's name
/// and the folder is synced. On failure the temporary file is taken away and `file` is as it was.
std::optional<DurableWriteError> WriteFileDurably(const std::filesystem::path& file, std::string_view text,
                                                  const DurableWriteOptions& options = {});

} // namespace powder
