/* stb_vorbis's code, which Debian's libstb carries on the desktop. */
#include <stb/stb_vorbis.h>
