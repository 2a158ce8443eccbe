// Putting a finished image in place of a file on the real disk, so that the
// file holds either its old bytes or the new ones whatever happens: a crash,
// a kill, a full disk or a failing device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexidor {

// Replaces the contents of the existing regular file at `path` with `image`.
//
// A path reached through symbolic links is replaced at its target, so the
// links stay links. Normally the image goes to a new temporary file in the
// target's directory with the target's mode (and owner and group where
// permitted), is synced and renamed over the target, and the directory is
// synced. A file with other hard links, or in a directory where no file may
// be created, is instead rewritten in place: room for the image is reserved
// first where the file system allows, then the image is written in one go,
// the file cut to its length and synced; only this case has a window in
// which a failure leaves the file damaged, so it is taken only then.
//
// On failure before the file was touched, it is unchanged, no temporary
// file is left, and *err says what failed. The signals that end a run
// (SIGTERM, SIGHUP, SIGQUIT, SIGINT) are held back while this runs, so a
// kill arrives once the file is whole again.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& image,
                 std::string* err);

}  // namespace lexidor
