# Times Pillow on the pictures the texture benchmark wrote: a 3-pass box blur
# of the alpha picture and a colour-matrix conversion, compute only.
#   python3 texture_pillow.py <alpha.raw> <width> <height> <radius> <passes> <rgb.raw> <side> <rounds>
# Prints microseconds per blur and per conversion.
import sys
import time

from PIL import Image, ImageFilter

alpha_path, w, h, radius, passes, rgb_path, side, rounds = sys.argv[1:9]
w, h, radius, passes, side, rounds = int(w), int(h), int(radius), int(passes), int(side), int(rounds)
with open(alpha_path, "rb") as f:
    alpha = Image.frombytes("L", (w, h), f.read())
with open(rgb_path, "rb") as f:
    rgb = Image.frombytes("RGB", (side, side), f.read())
box = ImageFilter.BoxBlur(radius)
# Saturation 0.5: the matrix form Pillow takes (three rows of four).
lr, lg, lb = 0.212671 * 0.5, 0.71516 * 0.5, 0.072169 * 0.5
matrix = (lr + 0.5, lg, lb, 0, lr, lg + 0.5, lb, 0, lr, lg, lb + 0.5, 0)


def mean(run):
    run()  # warm-up
    start = time.perf_counter()
    for _ in range(rounds):
        run()
    return (time.perf_counter() - start) / rounds * 1e6


def blur():
    image = alpha
    for _ in range(passes):
        image = image.filter(box)


print("%.3f %.3f" % (mean(blur), mean(lambda: rgb.convert("RGB", matrix))))
