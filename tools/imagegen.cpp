// Builds pictures from code, so they can be regenerated: under assets/ the
// framework's and the widgets' pictures the game shows; in the tests' demo
// folder the engine's test pictures (flat shapes, gradients, transparent
// holes, masks, pictures over the size limit, damaged files), two small
// meshes and the pictures of the widget demo screen.
//
//   imagegen <assets folder> <tests' demo folder>

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A picture in the engine's byte order: blue, green, red, alpha.
struct Picture {
    int width, height;
    std::vector<uint32_t> px;
    Picture(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h, 0) {}
    uint32_t& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    void Fill(const std::function<uint32_t(int, int)>& f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = f(x, y);
    }
};

uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

bool Save(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return ok;
}

Bytes Png(const Picture& p) {
    MemoryWriteStream out;
    return EncodePng(out, p.width, p.height, p.width * 4, p.px.data()) ? out.Bytes() : Bytes();
}

Bytes Jpeg(const Picture& p, float quality) {
    MemoryWriteStream out;
    return EncodeJpeg(out, quality, p.width, p.height, p.width * 4, p.px.data()) ? out.Bytes() : Bytes();
}

OPJ_SIZE_T OpjWrite(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* out = static_cast<MemoryWriteStream*>(user);
    return out->Write(buffer, n);
}
OPJ_OFF_T OpjSkip(OPJ_OFF_T n, void* user) {
    auto* out = static_cast<MemoryWriteStream*>(user);
    Bytes zeros(static_cast<size_t>(n), 0);
    return out->Write(zeros.data(), zeros.size()) == zeros.size() ? n : -1;
}
OPJ_BOOL OpjSeek(OPJ_OFF_T n, void* user) {
    return static_cast<MemoryWriteStream*>(user)->Seek(n, CodecStream::kFromStart) ? OPJ_TRUE : OPJ_FALSE;
}

// Lossless JPEG 2000 of the colour channels (and alpha when asked).
Bytes Jpeg2000(const Picture& p, bool jp2, bool withAlpha) {
    const int n = withAlpha ? 4 : 3;
    opj_image_cmptparm_t parms[4];
    std::memset(parms, 0, sizeof parms);
    for (int i = 0; i < n; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = static_cast<OPJ_UINT32>(p.width);
        parms[i].h = static_cast<OPJ_UINT32>(p.height);
        parms[i].prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(n), parms, OPJ_CLRSPC_SRGB);
    if (!image) return {};
    image->x1 = static_cast<OPJ_UINT32>(p.width);
    image->y1 = static_cast<OPJ_UINT32>(p.height);
    const int shift[4] = {16, 8, 0, 24};  // red, green, blue, alpha
    for (int i = 0; i < n; ++i) {
        image->comps[i].alpha = i == 3;
        for (size_t k = 0; k < p.px.size(); ++k) image->comps[i].data[k] = (p.px[k] >> shift[i]) & 0xFF;
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    params.tcp_mct = 1;
    params.numresolution = 1;
    int minSide = std::min(p.width, p.height);
    while (params.numresolution < 6 && (1 << params.numresolution) <= minSide) ++params.numresolution;

    MemoryWriteStream out;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, OpjWrite);
    opj_stream_set_skip_function(stream, OpjSkip);
    opj_stream_set_seek_function(stream, OpjSeek);
    bool ok = opj_setup_encoder(codec, &params, image) && opj_start_compress(codec, image, stream) &&
              opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? out.Bytes() : Bytes();
}

// Little-endian ".mesh" writer; values in thousandths.
Bytes Mesh(const std::vector<std::vector<float>>& vertices, const std::vector<int>& indices) {
    Bytes out{'T', 'R', 'I', 'S'};
    auto put = [&out](int v) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t((v >> 8) & 0xFF));
    };
    put(static_cast<int>(vertices.size()));
    put(static_cast<int>(indices.size() / 3));
    for (const auto& v : vertices)
        for (float f : v) put(static_cast<int>(std::lround(f * 1000.0f)));
    for (int i : indices) put(i);
    return out;
}

Bytes Cube() {
    std::vector<std::vector<float>> v;
    for (int i = 0; i < 8; ++i) {
        float x = (i & 1) ? 0.5f : -0.5f, y = (i & 2) ? 0.5f : -0.5f, z = (i & 4) ? 0.5f : -0.5f;
        float len = std::sqrt(3.0f) / 2.0f;
        v.push_back({x, y, z, x / len, y / len, z / len, (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f});
    }
    const std::vector<int> idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return Mesh(v, idx);
}


// ---- widget pictures

// Coverage of a rounded rectangle [0, w) x [0, h) with corner radius r at the
// pixel centre (x + 0.5, y + 0.5), softened over one pixel.
float RoundedCoverage(int x, int y, int w, int h, float r) {
    const float px = x + 0.5f, py = y + 0.5f;
    const float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
    const float d = std::hypot(px - cx, py - cy);
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

float DiscCoverage(int x, int y, float cx, float cy, float r) {
    return std::clamp(r - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f);
}

uint32_t Shade(float coverage, int r, int g, int b) {
    return Argb(static_cast<int>(std::lround(coverage * 255)), r, g, b);
}

// A button face: a rounded body with a darker rim and a lighter top half.
Picture ButtonFace(int w, int h, int r, int g, int b) {
    Picture p(w, h);
    p.Fill([&](int x, int y) {
        const float outer = RoundedCoverage(x, y, w, h, 12);
        if (outer <= 0) return 0u;
        const bool rim = RoundedCoverage(x - 2, y - 2, w - 4, h - 4, 10) < 1.0f;
        const int lift = y < h / 2 ? 18 : 0;
        if (rim) return Shade(outer, r * 3 / 5, g * 3 / 5, b * 3 / 5);
        return Shade(outer, std::min(255, r + lift), std::min(255, g + lift), std::min(255, b + lift));
    });
    return p;
}

// The widgets' pictures; flat colours, so that screenshots can tell the
// states apart. The toggle, the radio button and the text field go to the
// game (dir), the rest to the widget demo screen (demo).
void WidgetPictures(const fs::path& dir, const fs::path& demo,
                    const std::function<void(const fs::path&, const Bytes&)>& save) {
    const int push[3][3] = {{52, 101, 164}, {32, 64, 112}, {92, 146, 214}};
    for (int i = 0; i < 3; ++i)
        save(demo / ("push" + std::to_string(i) + ".png"), Png(ButtonFace(160, 44, push[i][0], push[i][1], push[i][2])));

    // Half the button's size: only its rounded body is clickable.
    Picture mask(80, 22);
    mask.Fill([](int x, int y) { return RoundedCoverage(x, y, 80, 22, 6) >= 0.5f ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0); });
    save(demo / "pushmask.png", Png(mask));

    // Toggle: off, on, roll-over off, roll-over on.
    const int toggle[4][3] = {{128, 128, 128}, {46, 160, 80}, {160, 160, 160}, {80, 200, 110}};
    for (int i = 0; i < 4; ++i) {
        Picture t = ButtonFace(44, 44, toggle[i][0], toggle[i][1], toggle[i][2]);
        if (i == 1 || i == 3) {
            // A white tick.
            for (int y = 0; y < 44; ++y)
                for (int x = 0; x < 44; ++x) {
                    const bool down = x >= 12 && x < 20 && std::abs((y - 22) - (x - 12)) <= 2;
                    const bool up = x >= 19 && x < 33 && std::abs((y - 29) + (x - 19)) <= 2;
                    if (down || up) t.At(x, y) = Argb(255, 255, 255, 255);
                }
        }
        save(dir / ("toggle" + std::to_string(i) + ".png"), Png(t));
    }

    // Radio: a ring, with a dot when on.
    const int ring[4] = {140, 140, 170, 170};
    for (int i = 0; i < 4; ++i) {
        const bool on = i == 1 || i == 3;
        const int dot = i == 3 ? 235 : 200;
        Picture r(32, 32);
        r.Fill([&](int x, int y) {
            const float outer = DiscCoverage(x, y, 16, 16, 15);
            if (outer <= 0) return 0u;
            if (on && DiscCoverage(x, y, 16, 16, 7) >= 0.5f) return Argb(255, dot, dot / 4 + 10, dot / 4 + 10);
            if (DiscCoverage(x, y, 16, 16, 12) >= 0.5f) return Argb(255, 235, 235, 235);
            return Shade(outer, ring[i], ring[i], ring[i]);
        });
        save(dir / ("radio" + std::to_string(i) + ".png"), Png(r));
    }

    // Rail parts, drawn for a vertical slider: rounded caps and a middle.
    Picture top(10, 8), middle(10, 8), bottom(10, 8);
    top.Fill([](int x, int y) { return Shade(DiscCoverage(x, y, 5, 5, 5) + (y >= 5 ? 1.0f : 0.0f) > 0.5f ? 1 : 0, 190, 180, 160); });
    middle.Fill([](int, int) { return Argb(255, 190, 180, 160); });
    bottom.Fill([](int x, int y) { return Shade(DiscCoverage(x, y, 5, 3, 5) + (y < 3 ? 1.0f : 0.0f) > 0.5f ? 1 : 0, 190, 180, 160); });
    save(demo / "rail_top.png", Png(top));
    save(demo / "rail_mid.png", Png(middle));
    save(demo / "rail_bot.png", Png(bottom));
    Picture thumb(24, 24), thumbOver(24, 24);
    thumb.Fill([](int x, int y) { return Shade(DiscCoverage(x, y, 12, 12, 11), 230, 140, 40); });
    thumbOver.Fill([](int x, int y) { return Shade(DiscCoverage(x, y, 12, 12, 11), 250, 190, 90); });
    save(demo / "thumb.png", Png(thumb));
    save(demo / "thumb_over.png", Png(thumbOver));

    // The field behind a text edit.
    Picture field(320, 36);
    field.Fill([](int x, int y) {
        const bool border = x < 2 || y < 2 || x >= 318 || y >= 34;
        return border ? Argb(255, 120, 130, 140) : Argb(255, 250, 250, 250);
    });
    save(dir / "field.png", Png(field));

    // An opaque backdrop, shown at twice its size.
    Picture backdrop(512, 384);
    backdrop.Fill([](int, int y) { return Argb(255, 230 - y / 12, 240 - y / 16, 245 - y / 24); });
    save(demo / "backdrop.png", Png(backdrop));

    // A picture with a separate oval mask, and a splash picture.
    Picture picture(200, 140);
    picture.Fill([](int x, int y) {
        if (std::hypot(x - 150.0, y - 40.0) < 22) return Argb(255, 250, 210, 60);
        if (y > 90 + 15 * std::sin(x / 25.0)) return Argb(255, 70, 150, 80);
        return Argb(255, 120 + y / 2, 170 + y / 3, 235);
    });
    save(demo / "picture.jpg", Jpeg(picture, 0.92f));
    Picture oval(200, 140);
    oval.Fill([](int x, int y) {
        const double d = std::hypot((x - 100.0) / 100.0, (y - 70.0) / 70.0);
        const int v = d >= 1.0 ? 0 : d <= 0.9 ? 255 : static_cast<int>(255 * (1.0 - d) / 0.1);
        return Argb(255, v, v, v);
    });
    save(demo / "picture_mask.png", Png(oval));
    Picture splash(400, 300);
    splash.Fill([](int x, int y) {
        if (std::hypot(x - 200.0, y - 150.0) < 90) return Argb(255, 250, 235, 200);
        return Argb(255, 60 + y / 5, 110 + x / 10, 160);
    });
    save(demo / "splash.png", Png(splash));

    // The cross-promotion panel: a backing panel and two logos.
    Picture panel(560, 420);
    panel.Fill([](int x, int y) { return Shade(RoundedCoverage(x, y, 560, 420, 18), 245, 238, 225); });
    save(demo / "xsell_panel.png", Png(panel));
    Picture logo(120, 48);
    logo.Fill([](int x, int y) {
        const float c = RoundedCoverage(x, y, 120, 48, 10);
        return Shade(c, 160 + x / 2, 90, 140 + y);
    });
    save(demo / "xsell_logo.png", Png(logo));
}

// The framework's pictures: the patience bar's frame and fill (the fill is
// opaque in rows 10 to 89 only, so the bar measures its visible part), the
// framework button's states, and for the demo screens a partly transparent
// star and a button mask.
void FrameworkPictures(const fs::path& root, const fs::path& demo,
                       const std::function<void(const fs::path&, const Bytes&)>& save) {
    Picture frame(20, 100);
    frame.Fill([](int x, int y) {
        const float outer = RoundedCoverage(x, y, 20, 100, 6);
        if (outer <= 0) return 0u;
        const bool rim = RoundedCoverage(x - 2, y - 2, 16, 96, 4) < 1.0f;
        return rim ? Shade(outer, 70, 50, 40) : Shade(outer, 40, 36, 34);
    });
    save(root / "common" / "gui" / "patience.png", Png(frame));
    Picture bar(20, 100);
    bar.Fill([](int x, int y) {
        if (y < 10 || y >= 90 || x < 4 || x >= 16) return 0u;
        // Green at the top, red at the bottom.
        const int t = (y - 10) * 255 / 79;
        return Argb(255, 60 + t * 3 / 4, 210 - t * 3 / 4, 60);
    });
    save(root / "common" / "gui" / "patience_bar.png", Png(bar));

    // The loading screen's bar: a long frame and its fill, opaque inside a
    // six-pixel rim so that the bar measures its visible part.
    Picture loading(400, 28);
    loading.Fill([](int x, int y) {
        const float outer = RoundedCoverage(x, y, 400, 28, 12);
        return outer <= 0 ? 0u : Shade(outer, 40, 60, 70);
    });
    save(root / "common" / "gui" / "loading.png", Png(loading));
    Picture loadingBar(400, 28);
    loadingBar.Fill([](int x, int y) {
        if (x < 6 || x >= 394 || y < 6 || y >= 22) return 0u;
        return Argb(255, 110 + x / 4, 200, 190);
    });
    save(root / "common" / "gui" / "loading_bar.png", Png(loadingBar));

    // A five-pointed star with a soft edge on a clear ground.
    Picture star(64, 64);
    star.Fill([](int x, int y) {
        const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
        const double angle = std::atan2(dy, dx) + M_PI / 2;
        const double spoke = std::fabs(std::fmod(angle * 5 / (2 * M_PI) + 10.5, 1.0) - 0.5) * 2;  // 0 at a point
        const double edge = 14 + 14 * (1 - spoke);
        const double coverage = std::clamp(edge - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
        return Argb(static_cast<int>(std::lround(coverage * 255)), 250, 220, 90);
    });
    save(demo / "textures" / "glowstar.png", Png(star));

    // The framework button's four states (up, over, down, disabled), and for
    // the demo screen a mask that makes only the oval middle clickable.
    const int faces[4][3] = {{40, 130, 140}, {70, 175, 180}, {25, 95, 105}, {150, 150, 150}};
    const char* const names[4] = {"up", "over", "down", "disabled"};
    for (int i = 0; i < 4; ++i)
        save(root / "common" / "gui" / ("qvr_button_" + std::string(names[i]) + ".png"),
             Png(ButtonFace(200, 56, faces[i][0], faces[i][1], faces[i][2])));
    // Narrower faces for short labels: half width (the game screen's menu
    // button) and 140 wide (the dress-up screen's row of three).
    for (int i = 0; i < 4; ++i) {
        if (i < 3)
            save(root / "common" / "gui" / ("qvr_button_small_" + std::string(names[i]) + ".png"),
                 Png(ButtonFace(100, 56, faces[i][0], faces[i][1], faces[i][2])));
        save(root / "common" / "gui" / ("qvr_button_medium_" + std::string(names[i]) + ".png"),
             Png(ButtonFace(140, 56, faces[i][0], faces[i][1], faces[i][2])));
        // Low enough for the one free strip of the spa's dock.
        save(root / "common" / "gui" / ("qvr_button_slim_" + std::string(names[i]) + ".png"),
             Png(ButtonFace(200, 32, faces[i][0], faces[i][1], faces[i][2])));
    }
    Picture oval(200, 56);
    oval.Fill([](int x, int y) {
        const double d = std::hypot((x + 0.5 - 100) / 70.0, (y + 0.5 - 28) / 24.0);
        return d <= 1.0 ? Argb(255, 255, 255, 255) : 0u;
    });
    save(demo / "widgets" / "qvr_button_mask.png", Png(oval));
}

// What every activity needs: the black screen fades and stories lie on, and
// the hand of the HUD clock (pointing up, turning about its bottom middle).
void ActivityPictures(const fs::path& common, const std::function<void(const fs::path&, const Bytes&)>& save) {
    Picture fade(1024, 768);
    fade.Fill([](int, int) { return Argb(255, 0, 0, 0); });
    save(common / "screens" / "fadebackground.png", Png(fade));

    // Shorter than the radius of the dials the HUD pictures draw under it.
    Picture hand(9, 32);
    hand.Fill([](int x, int y) -> uint32_t {
        // Wide at the pivot, a point at the top.
        const double half = 1.0 + 3.5 * y / 31.0;
        return std::abs(x - 4) <= half ? Argb(255, 40, 40, 48) : 0;
    });
    save(common / "gui" / "reloj.png", Png(hand));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <assets folder> <tests' demo folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path demo = argv[2];
    const fs::path tex = demo / "textures";
    bool ok = true;
    auto save = [&ok](const fs::path& path, const Bytes& bytes) {
        if (bytes.empty() || !Save(path, bytes)) {
            std::fprintf(stderr, "imagegen: could not write %s\n", path.c_str());
            ok = false;
        }
    };

    // Flat shapes on a transparent ground: a red box, a green disc, a blue triangle.
    Picture shapes(128, 128);
    shapes.Fill([](int x, int y) -> uint32_t {
        if (x >= 8 && x < 56 && y >= 8 && y < 56) return Argb(255, 220, 40, 40);
        int dx = x - 92, dy = y - 32;
        if (dx * dx + dy * dy <= 24 * 24) return Argb(255, 40, 200, 60);
        if (y >= 72 && y < 120 && std::abs(x - 64) <= (y - 72)) return Argb(255, 40, 60, 220);
        return 0;
    });
    save(tex / "shapes.png", Png(shapes));

    // An opaque tile with a round transparent hole in the middle, for hit tests.
    Picture hole(64, 64);
    hole.Fill([](int x, int y) {
        int dx = x - 32, dy = y - 32;
        return dx * dx + dy * dy < 16 * 16 ? Argb(0, 0, 0, 0) : Argb(255, 30, 90, 160);
    });
    save(tex / "hole.png", Png(hole));

    // Opaque colour gradient, not a power of two.
    Picture rgb(100, 60);
    rgb.Fill([](int x, int y) { return Argb(255, x * 255 / 99, y * 255 / 59, 128); });
    save(tex / "rgb.png", Png(rgb));

    // White fading out from left to right.
    Picture fade(256, 32);
    fade.Fill([](int x, int) { return Argb(255 - x, 255, 255, 255); });
    save(tex / "fade.png", Png(fade));

    // A soft white dot for the particle demos: alpha falls off with the radius.
    Picture spark(16, 16);
    spark.Fill([](int x, int y) {
        const double d = std::hypot(x - 7.5, y - 7.5) / 8.0;
        const int a = d >= 1.0 ? 0 : int(255.0 * (1.0 - d) * (1.0 - d) + 0.5);
        return Argb(a, 255, 255, 255);
    });
    save(root / "fx" / "spark.png", Png(spark));

    // A "photo" with a round mask beside it, by the automatic name and by an
    // extensionless name.
    Picture photo(200, 150);
    photo.Fill([](int x, int y) {
        return Argb(255, (x * 5 + y) & 0xFF, 128 + int(100 * std::sin(x / 17.0)), (y * 3) & 0xFF);
    });
    Picture mask(200, 150);
    mask.Fill([](int x, int y) {
        double d = std::hypot(x - 100.0, y - 75.0) / 75.0;
        int v = d >= 1.0 ? 0 : int(255 * (1.0 - d * d));
        return Argb(255, v, v, v);
    });
    Bytes photoJpeg = Jpeg(photo, 0.9f);
    save(tex / "photo.jpg", photoJpeg);
    save(tex / "photo.mask.png", Png(mask));
    save(tex / "photo2.jpg", photoJpeg);
    save(tex / "photo2_alpha.png", Png(mask));

    // Over the 1024 limit, and a size that needs a non-square surface.
    Picture wide(1500, 10);
    wide.Fill([](int x, int) { return Argb(255, x & 0xFF, 0, 0); });
    save(tex / "wide1500x10.png", Png(wide));
    Picture mid(600, 300);
    mid.Fill([](int, int) { return Argb(255, 200, 180, 40); });
    save(tex / "p600x300.png", Png(mid));

    // JPEG 2000 as a file and as a bare code stream (textures find both by
    // the ".jp2" name and tell them apart by their first bytes), and a 3 x 2
    // for the padding.
    Picture pic(96, 64);
    pic.Fill([](int x, int y) { return Argb(255 - y * 2, x * 2, y * 4, 255 - x * 2); });
    save(tex / "pic.jp2", Jpeg2000(pic, true, true));
    save(tex / "picstream.jp2", Jpeg2000(pic, false, false));
    Picture tiny(3, 2);
    tiny.Fill([](int x, int y) { return Argb(255, x * 100, y * 200, 50); });
    save(tex / "tiny3x2.jp2", Jpeg2000(tiny, true, false));

    // Damaged files: a JPEG cut short (still loads) and a PNG with a broken header.
    save(tex / "truncated.jpg", Bytes(photoJpeg.begin(), photoJpeg.begin() + photoJpeg.size() * 6 / 10));
    Bytes corrupt = Png(rgb);
    if (corrupt.size() > 20) corrupt[20] ^= 0x5A;  // header height: its checksum no longer matches
    save(tex / "corrupt.png", corrupt);

    Bytes cube = Cube();
    save(demo / "models" / "cube.mesh", cube);
    save(demo / "models" / "trunc.mesh", Bytes(cube.begin(), cube.begin() + cube.size() / 2));
    WidgetPictures(root / "widgets", demo / "widgets", save);
    FrameworkPictures(root, demo, save);
    ActivityPictures(root / "common", save);
    return ok ? 0 : 1;
}
