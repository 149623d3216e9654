// Where the bundled sample library is: drive D when --drive-d is not given.
#pragma once
#include <string>

namespace app {

// In the build tree, the library the build made; an installed program finds them in
// its own installation (share/kuvo/samples beside bin/), wherever that was
// put.
std::string bundled_samples_dir();

}  // namespace app
