// A drive's host as it is for a file or directory without read permission:
// the paths named are refused with EACCES, the rest is read as usual. The
// permissions themselves would not do: root (as CI runs) reads them anyway.
#pragma once
#include <string>
#include <vector>

#include "vpc/drives.h"

namespace support {

// Refuses each path that ends in "/" + one of `names` ("README.TXT",
// "MUSIC"); one set of names at a time, for the test that asked last.
vpc::HostAccess refusing_host(const std::vector<std::string>& names);

}  // namespace support
