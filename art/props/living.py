"""The living room's furniture: sofa, armchair and its cushion, coffee table and magazine."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()

velvet = a.fabric("SofaVelvet", (0.32, 0.09, 0.08), weave=220)
oak = a.wood("Oak", light=(0.42, 0.26, 0.13), dark=(0.2, 0.11, 0.05))


def sofa():
    parts = [a.box("Base", (2.0, 0.78, 0.22), (0, 0.02, 0.2), 0.03, oak)]
    for i, x in enumerate((-0.47, 0.47)):
        parts.append(a.cushion("Seat%d" % i, (0.92, 0.7, 0.18), (x, -0.02, 0.4), velvet))
        parts.append(a.cushion("BackCushion%d" % i, (0.9, 0.2, 0.5), (x, 0.28, 0.66), velvet,))
    parts.append(a.box("Back", (2.0, 0.16, 0.62), (0, 0.38, 0.52), 0.05, velvet))
    for side in (-1, 1):
        parts.append(a.cushion("Arm%d" % side, (0.16, 0.86, 0.5), (side * 0.92, 0.0, 0.45),
                               velvet))
        for y in (-0.3, 0.3):
            parts.append(a.cylinder("Foot%d%d" % (side, y * 10), 0.025, 0.09,
                                    (side * 0.88, y, 0.045), 12, 0.004, oak, radius2=0.018))
    return a.join("Sofa", parts)


a.family("living", [sofa()], 512)
