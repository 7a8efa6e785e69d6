// The configuration read from its file. Apart from the reader itself, so
// that what reads bytes from memory (the tests, the fuzz targets) does not
// carry the file layer with it.
#include "config/config.h"

namespace config {

ConfigResult loadBulletinConfig(const char* path)
{
    platform::InputFile file;
    file.open(path, platform::Sharing::DenyNone);
    return loadBulletinConfig(file);
}

ConfigResult loadBulletinConfig(platform::InputFile& file)
{
    ConfigResult result = file.isOpen() ? readBulletinConfig(file) : ConfigResult();
    if (!file.error().empty()) {
        // A file that fails while it is read could not be read at all.
        result = ConfigResult();
        result.reason = file.error();
    }
    file.close();
    return result;
}

}  // namespace config
