#pragma once
// Why bytes of a stored file were not read, for the line that says what a
// reader does without them (a texture's pixels that read as black, say).
#include <cstdint>
#include <string>

class AsyncReadSource;
class StoredFile;

// The cause as the end of a sentence: "the file holds 40 bytes, short of
// the 64 at offset 16", "it could not be opened: the process has no file
// descriptor left (its limit is 256)", "reading it failed: Input/output
// error". readError: the errno a failed read left, 0 for none. A source
// that is no stored file (a file an archive serves) has only the read's
// own error to tell.
std::string DescribeUnreadStoredBytes(const AsyncReadSource* source, uint64_t offset, uint64_t bytes, int readError);
std::string DescribeUnreadStoredBytes(const StoredFile& file, uint64_t offset, uint64_t bytes, int readError);
