// DOS 8.3 names for host file names: which host names pass as they are, the
// NAME~N.EXT aliases for the rest, and DOS wildcard matching.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vpc {

// A host name DOS could hold as it is (any case): 1-8 name characters, an
// optional dot and 1-3 extension characters, none of them forbidden by DOS.
bool is_dos_83(std::string_view host_name);

// The DOS names of one directory's host names, result[i] for host_names[i]:
// upper-cased when valid 8.3 and not yet taken, otherwise an alias. The same
// set of names always gives the same result, whatever order it comes in.
std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names);

// Host name -> the DOS name it was given, in one directory.
using GivenNames = std::map<std::string, std::string>;

// The same, where names given before stay with their host files, and stay
// taken while their files are away: a new file never takes over an alias.
// The names given now are added to `given`.
std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names, GivenNames* given);

// ASCII letters upper-cased, as DOS compares names.
std::string dos_upper(std::string_view text);

// DOS wildcard match of an upper-case pattern ("*.*", "?AB*.MP?", "SONG.MP3")
// against a DOS name; name and extension are matched apart, as DOS does.
bool dos_wildcard_match(std::string_view pattern, std::string_view dos_name);

}  // namespace vpc
