// Synthesises the demo sound effects and music (tones and noise) and encodes
// them as Ogg Vorbis, so the audio of assets/ can be rebuilt from source.
//
//   make_demo_sounds <assets-dir> [<fixture-dir>]
//       writes <assets-dir>/audio/...; with a fixture dir also the damaged and
//       unusual files and the plain sounds that only the tests read.
//   make_demo_sounds --long <file.ogg> <seconds>
//       writes a long stereo piece of music (for the decoding benchmark).
//
// The output is deterministic: fixed stream serials and a seeded noise source.

#include <vorbis/vorbisenc.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;  // interleaved, -1..1

    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

Pcm Silence(int rate, int channels, double seconds) {
    Pcm p;
    p.rate = rate;
    p.channels = channels;
    p.samples.assign(static_cast<size_t>(std::lround(seconds * rate)) * static_cast<size_t>(channels), 0.0f);
    return p;
}

// Adds a tone with a soft attack and release; pan -1 (left) to 1 (right).
void AddTone(Pcm& p, double start, double length, double freq, double amp, double pan = 0, int harmonics = 1,
             double decay = 0) {
    size_t first = static_cast<size_t>(start * p.rate);
    size_t count = static_cast<size_t>(length * p.rate);
    double fade = std::min(0.01, length / 4);
    double gl = p.channels == 2 ? std::sqrt((1 - pan) / 2) : 1;
    double gr = std::sqrt((1 + pan) / 2);
    for (size_t i = 0; i < count && first + i < p.Frames(); ++i) {
        double t = static_cast<double>(i) / p.rate;
        double env = std::min({1.0, t / fade, (length - t) / fade});
        if (decay > 0) env *= std::exp(-t * decay);
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * freq * h * t) / (h * h);
        v *= amp * env;
        size_t at = (first + i) * static_cast<size_t>(p.channels);
        p.samples[at] += static_cast<float>(v * gl);
        if (p.channels == 2) p.samples[at + 1] += static_cast<float>(v * gr);
    }
}

uint32_t gNoise = 12345;
double Noise() {
    gNoise = gNoise * 1664525u + 1013904223u;
    return static_cast<double>(gNoise >> 8) / 8388608.0 - 1.0;
}

// Noise through a one-pole low-pass whose cut-off moves from `from` to `to` (0..1).
void AddNoise(Pcm& p, double start, double length, double amp, double from, double to, double decay = 0) {
    size_t first = static_cast<size_t>(start * p.rate);
    size_t count = static_cast<size_t>(length * p.rate);
    double fade = std::min(0.005, length / 4);
    double state = 0;
    for (size_t i = 0; i < count && first + i < p.Frames(); ++i) {
        double t = static_cast<double>(i) / p.rate;
        double k = from + (to - from) * (static_cast<double>(i) / count);
        state += k * (Noise() - state);
        double env = std::min({1.0, t / fade, (length - t) / fade});
        if (decay > 0) env *= std::exp(-t * decay);
        double v = state * amp * env;
        for (int c = 0; c < p.channels; ++c) p.samples[(first + i) * p.channels + c] += static_cast<float>(v);
    }
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    if (!ok) fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

// Encodes to Ogg Vorbis. `lastGranule` (when not null) replaces the granule
// position of the final page, to make a file that lies about its length.
std::vector<unsigned char> Encode(const Pcm& p, int serial, float quality = 0.3f,
                                  const ogg_int64_t* lastGranule = nullptr) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, p.channels, p.rate, quality) != 0) {
        fprintf(stderr, "encoder refused %d channels at %d Hz\n", p.channels, p.rate);
        exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "make_demo_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::vector<unsigned char> out;
    ogg_page page;
    auto emit = [&](ogg_page& pg) {
        if (lastGranule && ogg_page_eos(&pg)) {
            ogg_int64_t g = *lastGranule;
            for (int i = 0; i < 8; ++i) pg.header[6 + i] = static_cast<unsigned char>((g >> (8 * i)) & 0xFF);
            ogg_page_checksum_set(&pg);
        }
        out.insert(out.end(), pg.header, pg.header + pg.header_len);
        out.insert(out.end(), pg.body, pg.body + pg.body_len);
    };

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page) != 0) emit(page);

    const size_t frames = p.Frames();
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min<size_t>(4096, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < p.channels; ++c) {
                    buffer[c][i] = p.samples[(done + i) * static_cast<size_t>(p.channels) + c];
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    emit(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool MakeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
                fprintf(stderr, "cannot create %s: %s\n", part.c_str(), strerror(errno));
                return false;
            }
        }
    }
    return true;
}

// A short tune of sine chords and a bass line, `seconds` long.
Pcm Music(double seconds, bool loopable) {
    Pcm p = Silence(44100, 2, seconds);
    const int chords[4][3] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};  // C G Am F
    const double beat = 0.5;
    int beats = static_cast<int>(seconds / beat);
    for (int b = 0; b < beats; ++b) {
        const int* chord = chords[(b / 4) % 4];
        double t = b * beat;
        double len = loopable && b == beats - 1 ? beat : beat * 1.6;
        AddTone(p, t, std::min(len, seconds - t), Note(chord[b % 3]), 0.12, (b % 3 - 1) * 0.5, 3, 2.5);
        if (b % 2 == 0) AddTone(p, t, std::min(beat * 2, seconds - t), Note(chord[0] - 24), 0.18, 0, 2, 1.0);
        if (b % 4 == 3) AddNoise(p, t + beat / 2, 0.05, 0.05, 0.9, 0.5, 40);
    }
    return p;
}

struct Job {
    const char* path;
    Pcm pcm;
    bool fixture = false;  // only the tests read it
};

// Writes each job as an Ogg file below root (a fixture below fixtures, none
// without it), its streams numbered from serial on (each group of sounds
// keeps its own numbers, so the files stay as they are).
bool WriteJobs(const std::string& root, std::vector<Job>& jobs, int serial, const std::string& fixtures = "") {
    for (auto& job : jobs) {
        const int own = serial++;
        if (job.fixture && fixtures.empty()) continue;
        std::string path = (job.fixture ? fixtures : root) + "/" + job.path;
        if (!MakeDirs(path.substr(0, path.rfind('/')))) return false;
        if (!WriteFile(path, Encode(job.pcm, own))) return false;
    }
    return true;
}

bool WriteAssets(const std::string& root, const std::string& fixtures) {
    std::vector<Job> jobs;

    Pcm typing = Silence(44100, 2, 0.3);
    for (int k = 0; k < 3; ++k) AddNoise(typing, 0.02 + k * 0.09, 0.04, 0.5, 0.8, 0.3, 60);
    jobs.push_back({"audio/sfx/sfx_typing_01.ogg", typing});

    Pcm pop = Silence(44100, 2, 0.3);
    AddTone(pop, 0, 0.3, Note(3), 0.4, 0, 2, 12);
    jobs.push_back({"audio/sfx/sfx_pop.ogg", pop});

    Pcm chime = Silence(44100, 2, 1.5);
    AddTone(chime, 0, 1.5, Note(15), 0.3, -0.3, 3, 3);
    AddTone(chime, 0.15, 1.35, Note(19), 0.25, 0.3, 3, 3);
    jobs.push_back({"audio/sfx/sfx_chime.ogg", chime});

    Pcm bell = Silence(44100, 2, 1.9);
    AddTone(bell, 0, 1.9, Note(8), 0.35, 0, 4, 2);
    jobs.push_back({"audio/sfx/sfx_bell.ogg", bell});

    Pcm whoosh = Silence(44100, 2, 2.0);
    AddNoise(whoosh, 0, 2.0, 0.5, 0.02, 0.6);
    // Plain sounds the sound tests read: long, stereo and mono at a low rate.
    jobs.push_back({"sfx_whoosh.ogg", whoosh, true});

    Pcm fanfare = Silence(44100, 2, 3.0);
    const int notes[4] = {3, 7, 10, 15};
    for (int k = 0; k < 4; ++k) AddTone(fanfare, k * 0.4, 3.0 - k * 0.4, Note(notes[k]), 0.2, k * 0.3 - 0.45, 5, 1);
    jobs.push_back({"sfx_fanfare.ogg", fanfare, true});

    Pcm water = Silence(11025, 1, 1.0);
    AddNoise(water, 0, 1.0, 0.4, 0.3, 0.05);
    AddTone(water, 0.1, 0.8, 300, 0.2, 0, 1, 4);
    jobs.push_back({"sfx_water_mono.ogg", water, true});

    jobs.push_back({"audio/music/loop_10s.ogg", Music(10.0, true)});
    jobs.push_back({"audio/music/music_custom.ogg", Music(16.0, false)});
    jobs.push_back({"audio/music/music_menu.ogg", Music(12.0, true)});

    // Customers: the pleased hum (at the root, named as the game names it)
    // and the mole's warning, click and stop.
    Pcm hum = Silence(22050, 1, 0.35);
    AddTone(hum, 0, 0.35, 180, 0.35, 0, 3, 5);
    AddTone(hum, 0.02, 0.3, 540, 0.12, 0, 1, 8);
    jobs.push_back({"core_uh_place.ogg", hum});

    Pcm warning = Silence(22050, 1, 0.7);
    for (int k = 0; k < 3; ++k) AddTone(warning, k * 0.2, 0.15, Note(-5 - 3 * k), 0.3, 0, 3, 10);
    jobs.push_back({"audio/sfx/core/core_mole_about_to_perform_evil_action.ogg", warning});

    Pcm click = Silence(22050, 1, 0.12);
    AddNoise(click, 0, 0.05, 0.6, 0.9, 0.4, 80);
    AddTone(click, 0, 0.1, Note(12), 0.25, 0, 1, 40);
    jobs.push_back({"audio/sfx/core/core_mole_clicked.ogg", click});

    Pcm stopped = Silence(22050, 1, 0.6);
    AddNoise(stopped, 0, 0.08, 0.6, 0.5, 0.1, 40);
    for (int k = 0; k < 3; ++k) AddTone(stopped, 0.08 + k * 0.12, 0.14, Note(7 - 4 * k), 0.25, 0, 2, 8);
    jobs.push_back({"audio/sfx/core/core_mole_stopped.ogg", stopped});

    // A station used eco supplies: two soft rising notes.
    Pcm eco = Silence(22050, 1, 0.7);
    AddTone(eco, 0, 0.7, Note(12), 0.25, 0, 2, 6);
    AddTone(eco, 0.12, 0.58, Note(19), 0.2, 0, 2, 6);
    jobs.push_back({"audio/sfx/core/eco_station_used.ogg", eco});

    // The treatment factory's fans: a low hum in moving air, two seconds
    // that loop.
    Pcm fans = Silence(22050, 1, 2.0);
    AddTone(fans, 0, 2.0, 55, 0.25, 0, 3);
    AddNoise(fans, 0, 2.0, 0.15, 0.2, 0.2);
    jobs.push_back({"audio/sfx/treatmentfactory/factory_ventilators.ogg", fans});

    // Three more single key strokes for the text field, each its own pitch;
    // made last, so that the files above keep their bytes.
    const double strokes[3][3] = {{0.9, 0.4, 70}, {0.6, 0.2, 90}, {0.75, 0.5, 55}};
    for (int k = 0; k < 3; ++k) {
        Pcm stroke = Silence(44100, 2, 0.15);
        AddNoise(stroke, 0.01, 0.05, 0.55, strokes[k][0], strokes[k][1], strokes[k][2]);
        static const char* const kNames[3] = {"audio/sfx/sfx_typing_02.ogg", "audio/sfx/sfx_typing_03.ogg",
                                              "audio/sfx/sfx_typing_04.ogg"};
        jobs.push_back({kNames[k], stroke});
    }

    // A treatment factory basket turned into a bottle: a bright rising
    // chime over a short fizz; made after the ones above, which keep their
    // bytes.
    Pcm mixed = Silence(22050, 1, 0.6);
    AddNoise(mixed, 0, 0.2, 0.3, 0.6, 0.3, 30);
    for (int k = 0; k < 3; ++k) AddTone(mixed, 0.05 + k * 0.1, 0.3, Note(12 + 4 * k), 0.25, 0, 2, 8);
    jobs.push_back({"audio/sfx/treatmentfactory/factory_bottle_mixed.ogg", mixed});

    return WriteJobs(root, jobs, 1000, fixtures);
}

// The spa level's goal marks (a bright two-note chime, a three-note rise
// for the expert goal, a softer rise for the green expert goal) and a cup
// of tea poured for a customer. Their own serials and noise seed keep them
// and the sounds listed above independent of each other's order.
bool WriteLevelHudSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 2024;
    std::vector<Job> jobs;

    Pcm target = Silence(22050, 1, 0.6);
    AddTone(target, 0, 0.6, Note(12), 0.3, 0, 3, 6);
    AddTone(target, 0.12, 0.48, Note(19), 0.25, 0, 3, 6);
    jobs.push_back({"audio/sfx/core/core_target.ogg", target});

    Pcm expert = Silence(22050, 1, 0.9);
    for (int k = 0; k < 3; ++k) AddTone(expert, k * 0.13, 0.9 - k * 0.13, Note(12 + 4 * k - (k == 2)), 0.25, 0, 4, 4);
    jobs.push_back({"audio/sfx/core/core_expert.ogg", expert});

    Pcm green = Silence(22050, 1, 0.9);
    for (int k = 0; k < 3; ++k) AddTone(green, k * 0.15, 0.9 - k * 0.15, Note(7 + 5 * k), 0.22, 0, 2, 3);
    AddNoise(green, 0, 0.3, 0.05, 0.3, 0.1, 10);
    jobs.push_back({"audio/sfx/core/expert_green_points.ogg", green});

    Pcm pour = Silence(22050, 1, 0.8);
    AddNoise(pour, 0, 0.7, 0.35, 0.15, 0.05, 2);
    AddTone(pour, 0.05, 0.65, 620, 0.05, 0, 1, 3);
    jobs.push_back({"audio/sfx/core/core_pour_tea.ogg", pour});

    gNoise = noise;
    return WriteJobs(root, jobs, 3700);
}

// The stocking and soothing stations: tea brewing, incense lit and spent,
// the angel caller's wind chime, the jacuzzi's bubbling and filling loops
// and a bottle poured into it. Own serials and noise seed, as above.
bool WriteStockStationSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 4044;
    std::vector<Job> jobs;

    Pcm tea = Silence(22050, 1, 0.9);
    AddNoise(tea, 0, 0.9, 0.2, 0.05, 0.02, 1);
    AddTone(tea, 0.1, 0.7, Note(-5), 0.08, 0, 2, 2);
    jobs.push_back({"audio/sfx/core/core_make_tea.ogg", tea});

    Pcm lit = Silence(22050, 1, 0.6);
    AddNoise(lit, 0, 0.15, 0.4, 0.6, 0.3, 12);
    AddNoise(lit, 0.1, 0.5, 0.1, 0.1, 0.05, 3);
    jobs.push_back({"audio/sfx/core/core_lit_incense.ogg", lit});

    Pcm spent = Silence(22050, 1, 0.6);
    AddTone(spent, 0, 0.6, Note(-9), 0.12, 0, 2, 5);
    AddNoise(spent, 0, 0.4, 0.08, 0.05, 0.02, 6);
    jobs.push_back({"audio/sfx/core/core_spent_incense.ogg", spent});

    Pcm chime = Silence(22050, 1, 1.6);
    const int notes[] = {19, 24, 22, 27, 31};
    for (int k = 0; k < 5; ++k) AddTone(chime, k * 0.18, 1.6 - k * 0.18, Note(notes[k]), 0.12, 0, 3, 3);
    jobs.push_back({"audio/sfx/core/core_wind_chime_upgrade.ogg", chime});

    Pcm bubbles = Silence(22050, 1, 1.0);
    AddNoise(bubbles, 0, 1.0, 0.12, 0.08, 0.08);
    for (int k = 0; k < 8; ++k) AddTone(bubbles, k * 0.12, 0.06, 300 + 70 * (k % 3), 0.1, 0, 1, 20);
    jobs.push_back({"audio/sfx/core/core_jacuzzi.ogg", bubbles});

    Pcm filling = Silence(22050, 1, 1.0);
    AddNoise(filling, 0, 1.0, 0.25, 0.2, 0.2);
    jobs.push_back({"audio/sfx/core/core_jacuzzi_fillingup.ogg", filling});

    Pcm bottle = Silence(22050, 1, 0.7);
    AddNoise(bottle, 0, 0.6, 0.3, 0.25, 0.1, 3);
    AddTone(bottle, 0, 0.6, 880, 0.06, 0, 1, 4);
    jobs.push_back({"audio/sfx/core/core_pour_jacuzzi_bottle.ogg", bottle});

    gNoise = noise;
    return WriteJobs(root, jobs, 4400);
}

// Offset of the first page that carries audio (a granule position above 0).
size_t AudioStart(const std::vector<unsigned char>& ogg) {
    size_t at = 0;
    while (at + 27 <= ogg.size()) {
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = (granule << 8) | ogg[at + 6 + i];
        if (granule > 0) return at;
        size_t segments = ogg[at + 26];
        size_t body = 0;
        for (size_t k = 0; k < segments && at + 27 + k < ogg.size(); ++k) body += ogg[at + 27 + k];
        at += 27 + segments + body;
    }
    return ogg.size();
}

bool WriteFixtures(const std::string& dir) {
    if (!MakeDirs(dir)) return false;
    Pcm tone = Silence(44100, 2, 1.0);
    AddTone(tone, 0, 1.0, 440, 0.5);
    std::vector<unsigned char> good = Encode(tone, 77);

    // Nothing at all.
    bool ok = WriteFile(dir + "/empty.ogg", {});
    // Text that is no Ogg stream.
    const char* text = "this is not an ogg file\n";
    ok = ok && WriteFile(dir + "/notogg.ogg", std::vector<unsigned char>(text, text + strlen(text)));
    const size_t audio = AudioStart(good);
    // Cut off in the middle of the audio.
    ok = ok && WriteFile(dir + "/truncated.ogg",
                         std::vector<unsigned char>(good.begin(), good.begin() + audio + (good.size() - audio) / 2));
    // Cut off inside the headers.
    ok = ok && WriteFile(dir + "/truncated_header.ogg", std::vector<unsigned char>(good.begin(), good.begin() + 200));
    // Audio pages scrambled (their checksums no longer match).
    std::vector<unsigned char> scrambled = good;
    uint32_t x = 99;
    for (size_t i = audio + 100; i < scrambled.size() - 200; i += 7) {
        x = x * 1103515245u + 12345u;
        scrambled[i] ^= static_cast<unsigned char>(x >> 16);
    }
    ok = ok && WriteFile(dir + "/scrambled.ogg", scrambled);
    // Valid, but with three channels.
    Pcm three = Silence(22050, 3, 0.5);
    for (size_t i = 0; i < three.samples.size(); ++i) three.samples[i] = static_cast<float>(0.2 * std::sin(i * 0.01));
    ok = ok && WriteFile(dir + "/three_channels.ogg", Encode(three, 78));
    // The last page claims an absurd length.
    ogg_int64_t huge = static_cast<ogg_int64_t>(1) << 40;
    ok = ok && WriteFile(dir + "/huge_granule.ogg", Encode(tone, 79, 0.3f, &huge));
    return ok;
}

}  // namespace

// The front-of-house and simple stations: a customer sitting down, the
// register's bell, rustling clothes, running water, a soft massage pulse and
// the radio's tune per upgrade level (a note higher each level). Own serials
// and noise seed, as above.
bool WriteFrontStationSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 4343;
    std::vector<Job> jobs;

    Pcm sitting = Silence(22050, 1, 0.4);
    AddNoise(sitting, 0, 0.15, 0.4, 0.3, 0.1, 30);
    AddTone(sitting, 0.02, 0.3, 140, 0.2, 0, 2, 10);
    jobs.push_back({"audio/sfx/core/core_customer_sitting.ogg", sitting});

    Pcm register_ = Silence(22050, 1, 0.8);
    AddNoise(register_, 0, 0.1, 0.4, 0.8, 0.3, 60);
    AddTone(register_, 0.1, 0.7, Note(24), 0.3, 0, 3, 5);
    jobs.push_back({"audio/sfx/core/core_cash_register.ogg", register_});

    Pcm clothes = Silence(22050, 1, 1.2);
    AddNoise(clothes, 0, 1.2, 0.3, 0.5, 0.2, 6);
    jobs.push_back({"audio/sfx/core/core_changing_clothes.ogg", clothes});

    Pcm shower = Silence(22050, 1, 1.5);
    AddNoise(shower, 0, 1.5, 0.35, 0.7, 0.05, 1);
    jobs.push_back({"audio/sfx/core/core_shower.ogg", shower});

    Pcm shiatsu = Silence(22050, 1, 1.2);
    for (int k = 0; k < 3; ++k) AddTone(shiatsu, k * 0.4, 0.35, 110, 0.3, 0, 2, 6);
    jobs.push_back({"audio/sfx/core/core_shiatsu.ogg", shiatsu});

    static const char* const kRadio[4] = {
        "audio/sfx/core/core_radio_upgrade_0.ogg", "audio/sfx/core/core_radio_upgrade_1.ogg",
        "audio/sfx/core/core_radio_upgrade_2.ogg", "audio/sfx/core/core_radio_upgrade_3.ogg"};
    for (int level = 0; level < 4; ++level) {
        Pcm tune = Silence(22050, 1, 2.0);
        const int notes[4] = {0, 4, 7, 12};
        for (int k = 0; k < 4; ++k) AddTone(tune, k * 0.45, 0.5, Note(notes[k] + 2 * level), 0.22, 0, 2, 4);
        jobs.push_back({kRadio[level], tune});
    }

    gNoise = noise;
    return WriteJobs(root, jobs, 4300);
}

// The delivery truck: its engine (a loop), the crash and the two pick-ups.
bool WriteDeliveryTruckSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 5959;
    std::vector<Job> jobs;

    // One second of a low, rough engine that loops.
    Pcm engine = Silence(22050, 1, 1.0);
    AddTone(engine, 0, 1.0, 62, 0.25, 0, 4);
    AddNoise(engine, 0, 1.0, 0.12, 0.15, 0.15);
    jobs.push_back({"audio/sfx/deliverytruck/truck.ogg", engine});

    Pcm crash = Silence(22050, 1, 0.6);
    AddNoise(crash, 0, 0.5, 0.7, 0.9, 0.2, 9);
    AddTone(crash, 0, 0.3, 90, 0.3, 0, 3, 12);
    jobs.push_back({"audio/sfx/deliverytruck/truck_crashed.ogg", crash});

    Pcm tea = Silence(22050, 1, 0.35);
    AddTone(tea, 0, 0.15, Note(7), 0.3, 0, 2, 10);
    AddTone(tea, 0.1, 0.25, Note(12), 0.3, 0, 2, 10);
    jobs.push_back({"audio/sfx/deliverytruck/truck_picked_tea.ogg", tea});

    Pcm special = Silence(22050, 1, 0.6);
    const int notes[4] = {7, 12, 16, 19};
    for (int k = 0; k < 4; ++k) AddTone(special, k * 0.1, 0.3, Note(notes[k]), 0.25, 0, 2, 8);
    jobs.push_back({"audio/sfx/deliverytruck/truck_picked_tea_special.ogg", special});

    gNoise = noise;
    return WriteJobs(root, jobs, 5900);
}

// The customer kinds of the demo levels: each kind's hum when it sits down
// and its call when it is picked up (a voice of its own pitch), the mother's
// snoring, the pregnant woman's crying and the twins' chatting loops. Own
// serials and noise seed, as above.
bool WriteCustomerKindSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 4545;
    std::vector<Job> jobs;

    struct Voice {
        const char* hum;
        const char* drag;
        int pitch;  // semitones from A4
    };
    const Voice voices[] = {{"bman", "bman", -17},          {"elegantlady", "elegantlady", -2},
                            {"cowboy", "cowboy", -19},      {"teenager", "teenager", -7},
                            {"mother", "mother", -5},       {"old_man", "old_man", -21},
                            {"twin1", "twin1", 0},          {"twin2", "twin2", 2}};
    // The jobs keep pointers to the names.
    std::deque<std::string> names;
    for (const Voice& v : voices) {
        Pcm hum = Silence(22050, 1, 0.5);
        AddTone(hum, 0, 0.45, Note(v.pitch), 0.25, 0, 3, 6);
        names.push_back(std::string("audio/sfx/core/core_humm_") + v.hum + ".ogg");
        jobs.push_back({names.back().c_str(), hum});
        Pcm drag = Silence(22050, 1, 0.35);
        AddTone(drag, 0, 0.15, Note(v.pitch + 4), 0.25, 0, 2, 10);
        AddTone(drag, 0.15, 0.2, Note(v.pitch + 9), 0.25, 0, 2, 10);
        names.push_back(std::string("audio/sfx/core/_core_drag_") + v.drag + ".ogg");
        jobs.push_back({names.back().c_str(), drag});
    }

    Pcm snoring = Silence(22050, 1, 2.0);
    AddNoise(snoring, 0.1, 0.9, 0.3, 0.08, 0.03, 2);
    AddTone(snoring, 0.1, 0.9, 70, 0.2, 0, 4, 2);
    AddNoise(snoring, 1.2, 0.6, 0.15, 0.2, 0.1, 4);
    jobs.push_back({"audio/sfx/core/core_snoring.ogg", snoring});

    Pcm crying = Silence(22050, 1, 1.6);
    for (int k = 0; k < 3; ++k) AddTone(crying, k * 0.5, 0.45, Note(7 - k), 0.22, 0, 2, 3);
    jobs.push_back({"audio/sfx/core/core_crying.ogg", crying});

    Pcm chatting = Silence(22050, 1, 1.5);
    const int syllables[] = {3, 7, 5, 10, 8, 3, 12, 7};
    for (int k = 0; k < 8; ++k) AddTone(chatting, k * 0.18, 0.12, Note(syllables[k]), 0.18, k % 2 ? 0.4 : -0.4, 2, 12);
    jobs.push_back({"audio/sfx/core/core_chatting.ogg", chatting});

    gNoise = noise;
    return WriteJobs(root, jobs, 4500);
}

// The sandalwood garden: a right catch, a wrong one and the combo's chime.
bool WriteSandalwoodSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 6161;
    std::vector<Job> jobs;

    Pcm right = Silence(22050, 1, 0.3);
    AddTone(right, 0, 0.12, Note(9), 0.3, 0, 2, 10);
    AddTone(right, 0.08, 0.2, Note(14), 0.3, 0, 2, 10);
    jobs.push_back({"audio/sfx/sandalwood/sand_catch_right.ogg", right});

    Pcm wrong = Silence(22050, 1, 0.35);
    AddTone(wrong, 0, 0.3, Note(-8), 0.3, 0, 3, 6);
    AddNoise(wrong, 0, 0.1, 0.15, 0.2, 0.1);
    jobs.push_back({"audio/sfx/sandalwood/sand_catch_wrong.ogg", wrong});

    Pcm combo = Silence(22050, 1, 0.7);
    const int notes[4] = {4, 9, 12, 16};
    for (int k = 0; k < 4; ++k) AddTone(combo, k * 0.09, 0.35, Note(notes[k]), 0.22, 0, 2, 8);
    jobs.push_back({"audio/sfx/sandalwood/sand_combo_resets.ogg", combo});

    gNoise = noise;
    return WriteJobs(root, jobs, 6100);
}

// The balloon flight: a soft thud with a rattle for a crash and a rising
// chime for a picked ingredient. Own serials and noise seed, as above.
bool WriteBalloonSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 6161;
    std::vector<Job> jobs;

    Pcm crash = Silence(22050, 1, 0.5);
    AddNoise(crash, 0, 0.35, 0.6, 0.6, 0.2, 12);
    AddTone(crash, 0, 0.25, 80, 0.35, 0, 3, 14);
    jobs.push_back({"audio/sfx/balloon/balloon_crashed.ogg", crash});

    Pcm picked = Silence(22050, 1, 0.4);
    AddTone(picked, 0, 0.15, Note(12), 0.25, 0, 2, 10);
    AddTone(picked, 0.12, 0.25, Note(19), 0.25, 0, 2, 8);
    jobs.push_back({"audio/sfx/balloon/balloon_ingredient_picked.ogg", picked});

    gNoise = noise;
    return WriteJobs(root, jobs, 6100);
}

// The meditation game: the heroine's lift and landing, a thought being
// eaten, and the clicks on thoughts. Own serials and noise seed, as above.
bool WriteMeditationSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 5555;
    std::vector<Job> jobs;

    Pcm up = Silence(22050, 1, 0.6);
    for (int k = 0; k < 4; ++k) AddTone(up, k * 0.1, 0.25, Note(7 + 4 * k), 0.2, 0, 2, 8);
    jobs.push_back({"audio/sfx/meditation/med_veza_up.ogg", up});

    Pcm down = Silence(22050, 1, 0.6);
    AddTone(down, 0, 0.4, Note(-5), 0.3, 0, 3, 10);
    AddNoise(down, 0.3, 0.25, 0.3, 0.3, 0.1, 14);
    jobs.push_back({"audio/sfx/meditation/med_veza_down.ogg", down});

    Pcm eat = Silence(22050, 1, 0.4);
    AddTone(eat, 0, 0.12, Note(3), 0.3, 0, 2, 16);
    AddTone(eat, 0.1, 0.2, Note(-2), 0.3, 0, 2, 12);
    jobs.push_back({"audio/sfx/meditation/med_idea_eat.ogg", eat});

    Pcm click = Silence(22050, 1, 0.15);
    AddTone(click, 0, 0.08, Note(15), 0.25, 0, 2, 30);
    jobs.push_back({"audio/sfx/meditation/med_click.ogg", click});

    Pcm pop = Silence(22050, 1, 0.3);
    AddNoise(pop, 0, 0.1, 0.4, 0.4, 0.1, 20);
    AddTone(pop, 0, 0.2, Note(20), 0.25, 0, 2, 14);
    jobs.push_back({"audio/sfx/meditation/med_pop.ogg", pop});

    gNoise = noise;
    return WriteJobs(root, jobs, 5500);
}

// The end of a spa sublevel: the bell of closing time and the jingles of
// the results screen (a falling line for a failure, a rising one for a pass).
bool WriteLevelEndSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 2031;
    std::vector<Job> jobs;

    Pcm bell = Silence(22050, 1, 1.4);
    for (int k = 0; k < 2; ++k) AddTone(bell, k * 0.5, 0.9, Note(16 - 4 * k), 0.3, 0, 5, 3);
    jobs.push_back({"audio/sfx/core/core_time_up.ogg", bell});

    Pcm fail = Silence(22050, 1, 1.2);
    for (int k = 0; k < 3; ++k) AddTone(fail, k * 0.25, 0.5, Note(7 - 3 * k), 0.25, 0, 3, 4);
    jobs.push_back({"audio/sfx/ui/ui_fail_screen.ogg", fail});

    Pcm success = Silence(22050, 1, 1.2);
    for (int k = 0; k < 4; ++k) AddTone(success, k * 0.15, 1.0 - k * 0.15, Note(7 + 4 * k - (k == 3)), 0.22, 0, 3, 4);
    jobs.push_back({"audio/sfx/ui/ui_success_screen.ogg", success});

    gNoise = noise;
    return WriteJobs(root, jobs, 4400);
}

// The tutorial's call for attention when a new hint shows: two bright
// notes. Own serials and noise seed, so the other sounds stay as they are.
bool WriteTutorialSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 4949;
    std::vector<Job> jobs;

    Pcm start = Silence(22050, 1, 0.6);
    AddTone(start, 0, 0.25, Note(7), 0.25, 0, 2, 8);
    AddTone(start, 0.15, 0.45, Note(12), 0.25, 0, 2, 6);
    jobs.push_back({"audio/sfx/core/core_level_start.ogg", start});

    gNoise = noise;
    return WriteJobs(root, jobs, 4900);
}

// The upgrade shop: a rising chime for a purchase, a soft two-note swap
// between variations. Own serials and noise seed, as above.
bool WriteUpgradeShopSounds(const std::string& root) {
    std::vector<Job> jobs;
    Pcm purchased = Silence(22050, 1, 0.8);
    for (int k = 0; k < 3; ++k) AddTone(purchased, k * 0.12, 0.4, Note(12 + 4 * k), 0.25, 0, 2, 6);
    jobs.push_back({"audio/sfx/core/upgrade_purchased.ogg", purchased});
    Pcm swapped = Silence(22050, 1, 0.6);
    AddTone(swapped, 0, 0.25, Note(7), 0.2, 0, 2, 6);
    AddTone(swapped, 0.2, 0.3, Note(5), 0.2, 0, 2, 6);
    jobs.push_back({"audio/sfx/core/upgrade_swapped.ogg", swapped});
    return WriteJobs(root, jobs, 7200);
}

// The mixer: the belt's hum, a new spoonful, a spoon taken, a spoon in a
// bowl, a right and a wrong slot, and the wheel emptying.
bool WriteMixerSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 6262;
    std::vector<Job> jobs;

    Pcm machine = Silence(22050, 1, 1.0);
    AddTone(machine, 0, 1.0, 90, 0.2, 0, 4, 2);
    AddNoise(machine, 0, 1.0, 0.08, 0.1, 0.05, 3);
    jobs.push_back({"audio/sfx/mixing/mixing_machine_sound.ogg", machine});

    Pcm fresh = Silence(22050, 1, 0.3);
    AddTone(fresh, 0, 0.2, Note(12), 0.22, 0, 2, 10);
    jobs.push_back({"audio/sfx/mixing/mixing_new_ingredient.ogg", fresh});

    Pcm take = Silence(22050, 1, 0.2);
    AddTone(take, 0, 0.12, Note(5), 0.22, 0, 2, 14);
    jobs.push_back({"audio/sfx/mixing/mixing_take_ingredient.ogg", take});

    Pcm bowl = Silence(22050, 1, 0.4);
    AddNoise(bowl, 0, 0.3, 0.25, 0.3, 0.1, 6);
    AddTone(bowl, 0.05, 0.25, Note(-3), 0.2, 0, 2, 8);
    jobs.push_back({"audio/sfx/mixing/mixing_in_casserole.ogg", bowl});

    Pcm success = Silence(22050, 1, 0.4);
    AddTone(success, 0, 0.15, Note(7), 0.28, 0, 2, 10);
    AddTone(success, 0.1, 0.25, Note(12), 0.28, 0, 2, 10);
    jobs.push_back({"audio/sfx/mixing/mixing_in_machine_success.ogg", success});

    Pcm fail = Silence(22050, 1, 0.4);
    AddTone(fail, 0, 0.35, Note(-10), 0.3, 0, 3, 6);
    jobs.push_back({"audio/sfx/mixing/mixing_in_machine_fail.ogg", fail});

    Pcm resets = Silence(22050, 1, 0.5);
    for (int k = 0; k < 3; ++k) AddTone(resets, k * 0.1, 0.2, Note(9 - 3 * k), 0.2, 0, 2, 10);
    jobs.push_back({"audio/sfx/mixing/table_resets.ogg", resets});

    gNoise = noise;
    return WriteJobs(root, jobs, 6200);
}

// The working sounds of the treatment table, the treatment chair and the
// massage table (loops).
bool WriteTableStationSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 4747;
    std::vector<Job> jobs;

    Pcm treatment = Silence(22050, 1, 1.6);
    AddNoise(treatment, 0, 1.6, 0.12, 0.4, 0.05, 1);
    for (int k = 0; k < 2; ++k) AddTone(treatment, k * 0.8, 0.6, Note(-5 + 3 * k), 0.18, 0, 2, 5);
    jobs.push_back({"audio/sfx/core/core_treatment.ogg", treatment});

    Pcm chair = Silence(22050, 1, 1.2);
    for (int k = 0; k < 4; ++k) AddTone(chair, k * 0.3, 0.25, Note(2 + (k % 2) * 5), 0.2, 0, 2, 8);
    jobs.push_back({"audio/sfx/core/core_chair_treatment.ogg", chair});

    Pcm massage = Silence(22050, 1, 1.4);
    for (int k = 0; k < 4; ++k) AddTone(massage, k * 0.35, 0.3, 98 + 8 * (k % 2), 0.3, 0, 2, 6);
    jobs.push_back({"audio/sfx/core/core_massage.ogg", massage});

    gNoise = noise;
    return WriteJobs(root, jobs, 4700);
}

// The stone massage's cold and hot stones, and the tanning bed's hum.
bool WriteStoneTanSounds(const std::string& root) {
    const uint32_t noise = gNoise;
    gNoise = 4848;
    std::vector<Job> jobs;

    Pcm cold = Silence(22050, 1, 1.2);
    for (int k = 0; k < 4; ++k) AddTone(cold, k * 0.25, 0.5, Note(19 + 2 * k), 0.1, 0, 3, 5);
    AddNoise(cold, 0, 1.2, 0.04, 0.05, 0.02, 2);
    jobs.push_back({"audio/sfx/core/core_stonemassage_cold.ogg", cold});

    Pcm hot = Silence(22050, 1, 1.2);
    AddNoise(hot, 0, 1.2, 0.18, 0.3, 0.1, 8);
    AddTone(hot, 0, 1.0, Note(-7), 0.08, 0, 2, 2);
    jobs.push_back({"audio/sfx/core/core_stonemassage_hot.ogg", hot});

    Pcm bed = Silence(22050, 1, 1.0);
    AddTone(bed, 0, 1.0, 120, 0.15, 0, 3, 1);
    AddTone(bed, 0, 1.0, 240, 0.05, 0, 2, 1);
    jobs.push_back({"audio/sfx/core/core_tanning_bed.ogg", bed});

    gNoise = noise;
    return WriteJobs(root, jobs, 4800);
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--long") == 0) {
        double seconds = atof(argv[3]);
        if (seconds <= 0) {
            fprintf(stderr, "bad length %s\n", argv[3]);
            return 2;
        }
        return WriteFile(argv[2], Encode(Music(seconds, false), 4242)) ? 0 : 1;
    }
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s <assets-dir> [<fixture-dir>]\n       %s --long <file.ogg> <seconds>\n", argv[0],
                argv[0]);
        return 2;
    }
    if (!WriteAssets(argv[1], argc == 3 ? argv[2] : "")) return 1;
    if (!WriteLevelHudSounds(argv[1])) return 1;
    if (!WriteStockStationSounds(argv[1])) return 1;
    if (!WriteFrontStationSounds(argv[1])) return 1;
    if (!WriteLevelEndSounds(argv[1])) return 1;
    if (!WriteDeliveryTruckSounds(argv[1])) return 1;
    if (!WriteCustomerKindSounds(argv[1])) return 1;
    if (!WriteSandalwoodSounds(argv[1])) return 1;
    if (!WriteBalloonSounds(argv[1])) return 1;
    if (!WriteMeditationSounds(argv[1])) return 1;
    if (!WriteTutorialSounds(argv[1])) return 1;
    if (!WriteUpgradeShopSounds(argv[1])) return 1;
    if (!WriteMixerSounds(argv[1])) return 1;
    if (!WriteTableStationSounds(argv[1])) return 1;
    if (!WriteStoneTanSounds(argv[1])) return 1;
    if (argc == 3 && !WriteFixtures(argv[2])) return 1;
    return 0;
}
