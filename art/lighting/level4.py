"""Level 4's static light: the fixed lamps baked into the architecture's lightmap."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import eh_light  # noqa: E402

eh_light.main("Level4")
