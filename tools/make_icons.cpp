// Draws the program's icons from code, so that their pixels are reviewable and reproducible:
// `quorbel_make_icons <directory>` writes res/quorbel.ico and res/dropdown.ico;
// `quorbel_make_icons --theme <directory> <name> <size>...` writes the hicolor theme's PNGs of those
// sizes and the scalable SVG, of the same design, as <directory>/<size>x<size>/apps/<name>.png and
// <directory>/scalable/apps/<name>.svg.
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// One icon image, rows from the top, and how it is to be stored.
struct Image {
    int size = 0;
    std::vector<Rgba> pixels;      // size * size, row 0 at the top
    int bitCount = 32;             // 32 (BGRA with alpha) or 8 (palette)
    std::vector<Rgba> palette;     // for 8 bpp: 256 entries
    std::vector<uint8_t> indices;  // for 8 bpp: size * size, row 0 at the top
};

class Writer {
public:
    void u8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    std::vector<uint8_t> bytes;
};

// The AND mask: one bit per pixel, set where the pixel is fully transparent; rows bottom-up, each
// padded to 32 bits.
void writeMask(Writer &w, const Image &img) {
    const int stride = ((img.size + 31) / 32) * 4;
    for (int y = img.size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < img.size; ++x)
            if (img.pixels[y * img.size + x].a == 0)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        for (uint8_t b : row) w.u8(b);
    }
}

// The image as the DIB an .ico file and an RT_ICON resource hold: BITMAPINFOHEADER with the doubled
// height, colour table, XOR pixels, AND mask.
std::vector<uint8_t> dibOf(const Image &img) {
    Writer w;
    const int n = img.size;
    const int xorStride = ((n * img.bitCount + 31) / 32) * 4;
    const int maskStride = ((n + 31) / 32) * 4;
    w.u32(40);
    w.u32(n);
    w.u32(2 * n);
    w.u16(1);
    w.u16(img.bitCount);
    w.u32(0);  // BI_RGB
    w.u32((xorStride + maskStride) * n);
    w.u32(0);
    w.u32(0);
    w.u32(img.bitCount == 8 ? 256 : 0);
    w.u32(0);
    if (img.bitCount == 8) {
        for (const Rgba &c : img.palette) {
            w.u8(c.b);
            w.u8(c.g);
            w.u8(c.r);
            w.u8(0);
        }
        for (int y = n - 1; y >= 0; --y) {
            for (int x = 0; x < n; ++x) w.u8(img.indices[y * n + x]);
            for (int pad = n; pad < xorStride; ++pad) w.u8(0);
        }
    } else {
        for (int y = n - 1; y >= 0; --y)
            for (int x = 0; x < n; ++x) {
                const Rgba &c = img.pixels[y * n + x];
                w.u8(c.b);
                w.u8(c.g);
                w.u8(c.r);
                w.u8(c.a);
            }
    }
    writeMask(w, img);
    return w.bytes;
}

bool writeIco(const std::string &path, const std::vector<Image> &images) {
    Writer w;
    w.u16(0);
    w.u16(1);
    w.u16(static_cast<unsigned>(images.size()));
    std::vector<std::vector<uint8_t>> dibs;
    for (const Image &img : images) dibs.push_back(dibOf(img));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        w.u8(images[i].size % 256);
        w.u8(images[i].size % 256);
        w.u8(0);  // colour count: 0 for 256 colours and more
        w.u8(0);
        w.u16(1);
        w.u16(images[i].bitCount);
        w.u32(static_cast<uint32_t>(dibs[i].size()));
        w.u32(offset);
        offset += static_cast<uint32_t>(dibs[i].size());
    }
    for (const auto &dib : dibs) w.bytes.insert(w.bytes.end(), dib.begin(), dib.end());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(w.bytes.data()),
              static_cast<std::streamsize>(w.bytes.size()));
    return static_cast<bool>(out);
}

// The arrow of the "shift to n bits" buttons: a downward triangle in rows 7 to 10, 7, 5, 3 and 1
// pixels wide, centred on column 8; palette index 1 is its colour, index 0 with the mask set is
// transparent.
Image dropdownImage() {
    Image img;
    img.size = 16;
    img.bitCount = 8;
    img.palette.assign(256, Rgba{0, 0, 0, 255});
    img.palette[1] = Rgba{0, 2, 40, 255};
    img.indices.assign(16 * 16, 0);
    img.pixels.assign(16 * 16, Rgba{});
    for (int row = 0; row < 4; ++row) {
        const int y = 7 + row;
        const int half = 3 - row;
        for (int x = 8 - half; x <= 8 + half; ++x) {
            img.indices[y * 16 + x] = 1;
            img.pixels[y * 16 + x] = img.palette[1];
        }
    }
    return img;
}

// ---- The program icon: a pocket calculator, drawn from shapes in the unit square ----------------

struct Shape {
    double x0, y0, x1, y1;  // in the unit square, y downwards
    double radius;          // corner radius
    Rgba colour;
};

bool inside(const Shape &s, double x, double y) {
    if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) return false;
    const double cx = std::clamp(x, s.x0 + s.radius, s.x1 - s.radius);
    const double cy = std::clamp(y, s.y0 + s.radius, s.y1 - s.radius);
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= s.radius * s.radius;
}

std::vector<Shape> calculatorShapes(int size) {
    const Rgba outline{28, 32, 40, 255};
    const Rgba body{62, 70, 84, 255};
    const Rgba lcdFrame{24, 28, 34, 255};
    const Rgba lcd{176, 206, 150, 255};
    const Rgba digit{40, 52, 36, 255};
    const Rgba key{226, 228, 232, 255};
    const Rgba opKey{242, 146, 44, 255};
    const Rgba eqKey{96, 170, 230, 255};

    std::vector<Shape> shapes;
    shapes.push_back({0.14, 0.02, 0.86, 0.98, 0.10, outline});
    const double inset = size <= 16 ? 0.07 : 0.04;
    shapes.push_back({0.14 + inset, 0.02 + inset, 0.86 - inset, 0.98 - inset, 0.08, body});
    shapes.push_back({0.24, 0.10, 0.76, 0.32, 0.02, lcdFrame});
    shapes.push_back({0.27, 0.13, 0.73, 0.29, 0.01, lcd});
    if (size >= 32) {
        // Three digit bars on the display.
        for (int i = 0; i < 3; ++i) {
            const double x = 0.45 + i * 0.09;
            shapes.push_back({x, 0.17, x + 0.06, 0.25, 0.0, digit});
        }
    }
    const int cols = size >= 32 ? 4 : 3;
    const int rows = size >= 32 ? 4 : 3;
    const double gx0 = 0.24, gx1 = 0.76, gy0 = 0.40, gy1 = 0.90;
    const double gap = size >= 32 ? 0.035 : 0.06;
    const double kw = (gx1 - gx0 - gap * (cols - 1)) / cols;
    const double kh = (gy1 - gy0 - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double x = gx0 + c * (kw + gap), y = gy0 + r * (kh + gap);
            Rgba colour = key;
            if (c == cols - 1) colour = r == rows - 1 ? eqKey : opKey;
            shapes.push_back({x, y, x + kw, y + kh, size >= 32 ? 0.015 : 0.0, colour});
        }
    return shapes;
}

// Renders with 8 x 8 samples per pixel: each sample takes the topmost shape's colour; a pixel's
// alpha is its covered share.
Image calculatorImage(int size) {
    Image img;
    img.size = size;
    img.bitCount = 32;
    img.pixels.assign(size * size, Rgba{});
    const auto shapes = calculatorShapes(size);
    constexpr int kSamples = 8;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) / size;
                    const double y = (py + (sy + 0.5) / kSamples) / size;
                    const Shape *top = nullptr;
                    for (const Shape &s : shapes)
                        if (inside(s, x, y)) top = &s;
                    if (!top) continue;
                    ++covered;
                    r += top->colour.r;
                    g += top->colour.g;
                    b += top->colour.b;
                }
            if (covered == 0) continue;
            Rgba &out = img.pixels[py * size + px];
            out.r = static_cast<uint8_t>(std::lround(r / covered));
            out.g = static_cast<uint8_t>(std::lround(g / covered));
            out.b = static_cast<uint8_t>(std::lround(b / covered));
            out.a = static_cast<uint8_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    return img;
}

// The scalable icon: the shapes of the largest design as rounded rectangles on a 256-unit canvas,
// painted in the same order, so that the topmost shape wins as in calculatorImage.
std::string calculatorSvg() {
    constexpr double kCanvas = 256;
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\""
        << " viewBox=\"0 0 256 256\">\n";
    for (const Shape &s : calculatorShapes(256)) {
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", s.colour.r, s.colour.g, s.colour.b);
        svg << "  <rect x=\"" << s.x0 * kCanvas << "\" y=\"" << s.y0 * kCanvas << "\" width=\""
            << (s.x1 - s.x0) * kCanvas << "\" height=\"" << (s.y1 - s.y0) * kCanvas << "\"";
        if (s.radius > 0) svg << " rx=\"" << s.radius * kCanvas << "\"";
        svg << " fill=\"" << fill << "\"/>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

bool writePng(const QString &path, const Image &img) {
    QImage out(img.size, img.size, QImage::Format_ARGB32);
    for (int y = 0; y < img.size; ++y)
        for (int x = 0; x < img.size; ++x) {
            const Rgba &c = img.pixels[y * img.size + x];
            out.setPixel(x, y, qRgba(c.r, c.g, c.b, c.a));
        }
    return out.save(path, "PNG");
}

bool writeTheme(const std::string &dir, const std::string &name, const std::vector<int> &sizes) {
    const QString root = QString::fromStdString(dir);
    const QString file = QString::fromStdString(name);
    bool ok = true;
    for (int size : sizes) {
        const QString apps = root + QString("/%1x%1/apps").arg(size);
        const bool written =
            QDir().mkpath(apps) && writePng(apps + "/" + file + ".png", calculatorImage(size));
        ok = written && ok;
    }
    const QString scalable = root + "/scalable/apps";
    if (!QDir().mkpath(scalable)) return false;
    std::ofstream out((scalable + "/" + file + ".svg").toStdString(), std::ios::trunc);
    out << calculatorSvg();
    return ok && static_cast<bool>(out);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--theme") == 0) {
        std::vector<int> sizes;
        for (int i = 4; i < argc; ++i) {
            char *end = nullptr;
            const long size = std::strtol(argv[i], &end, 10);
            if (*end != '\0' || size < 1 || size > 1024) {
                std::fprintf(stderr, "%s: \"%s\" is not an icon size\n", argv[0], argv[i]);
                return 2;
            }
            sizes.push_back(static_cast<int>(size));
        }
        if (!writeTheme(argv[2], argv[3], sizes)) {
            std::fprintf(stderr, "%s: cannot write the theme icons into %s\n", argv[0], argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: %s <output directory>\n"
                     "       %s --theme <directory> <icon name> <size>...\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = writeIco(dir + "/dropdown.ico", {dropdownImage()});
    ok = writeIco(dir + "/quorbel.ico",
                  {calculatorImage(48), calculatorImage(32), calculatorImage(16)}) &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the icons into %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}
