// DOS file handles over the drives: 0-4 the standard devices (the console's
// output goes to `console`), 5 on files. Files on drive D only read; drive C
// (a host directory) is writable. Errors are DOS's codes.
#pragma once
#include <stdint.h>

#include <string>

#include "vpc/drives.h"

namespace dosvm {

enum DosError : uint16_t {
    dos_ok = 0,
    error_function = 1,
    error_file_not_found = 2,
    error_path_not_found = 3,
    error_too_many_files = 4,
    error_access_denied = 5,
    error_handle = 6,
    error_access_code = 12,
    error_drive = 15,
    error_current_directory = 16,
    error_not_same_device = 17,
    error_no_more_files = 18,
    error_file_exists = 80,
};

class DosFiles {
public:
    static constexpr int max_handles = 20;
    using Console = void (*)(void* context, const char* bytes, int count);

    DosFiles(vpc::Drives& drives, Console console, void* context);
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // Each returns 0 (dos_ok) or the error; results through the pointers.
    uint16_t open(const std::string& name, uint8_t mode, uint16_t* handle);
    uint16_t create(const std::string& name, uint16_t attributes, uint16_t* handle);
    uint16_t close(uint16_t handle);
    uint16_t read(uint16_t handle, uint8_t* to, uint16_t count, uint16_t* done);
    uint16_t write(uint16_t handle, const uint8_t* from, uint16_t count, uint16_t* done);
    uint16_t seek(uint16_t handle, uint8_t whence, int32_t offset, uint32_t* position);
    uint16_t device_info(uint16_t handle, uint16_t* info);
    uint16_t file_time(uint16_t handle, bool set, uint16_t* time, uint16_t* date);
    uint16_t remove(const std::string& name);
    uint16_t rename(const std::string& from, const std::string& to);
    uint16_t attributes(const std::string& name, bool set, uint16_t* attributes);

private:
    struct Handle {
        int fd = -1;
        int device = -1;  // 0-4: a standard device
        bool can_read = false, can_write = false;
    };
    Handle* handle(uint16_t h);
    int free_handle() const;
    uint16_t resolve_file(const std::string& name, vpc::Drives::Resolved* out, bool for_writing);

    vpc::Drives& drives_;
    Console console_;
    void* context_;
    Handle handles_[max_handles];
};

}  // namespace dosvm
