#pragma once
// Drawing the live particles of a system. A renderer also decides the first
// attributes of every particle: the script text that allocates them and their
// default values.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"

class TParticleCollection;
class TTexture;
struct TLitVertex;

class TParticleRenderer {
public:
    virtual ~TParticleRenderer() = default;
    virtual void Render(const TVec3* origin, float alpha, const TParticleCollection& particles, int capacity) = 0;
    virtual void SetTexture(const std::shared_ptr<TTexture>& texture) = 0;
    virtual void SetOption(const TString& name, const float* values) = 0;
    virtual const float* GetDefaults() = 0;
    virtual int GetDefaultCount() = 0;
    virtual TString GetInitString() = 0;
};

// Each particle is a textured, coloured, rotated quad; all quads of a system
// go to the renderer front end in one call. Attributes: pPosition (floats
// 0-1), pUp (2-3), pScale (4), pColor (5-8), pFrame (9).
class T2dParticleRenderer : public TParticleRenderer {
public:
    T2dParticleRenderer();
    ~T2dParticleRenderer() override;
    T2dParticleRenderer(const T2dParticleRenderer&) = delete;
    T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

    void Render(const TVec3* origin, float alpha, const TParticleCollection& particles, int capacity) override;
    void SetTexture(const std::shared_ptr<TTexture>& texture) override;
    void SetOption(const TString& name, const float* values) override;
    const float* GetDefaults() override { return mDefaults; }
    int GetDefaultCount() override { return kDefaultCount; }
    TString GetInitString() override;

    int GetBlendMode() const { return mBlendMode; }
    TVec2 GetSize() const { return mSize; }
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    bool UsesSixVertices() const { return mSixVertices; }

    // Writes the quads of the live particles into the shared vertex array
    // (growing it for the capacity first); returns the number of vertices.
    int WriteVertices(const TVec3& origin, float alpha, const TParticleCollection& particles, int capacity);
    // The arrays every 2D particle renderer shares.
    static const TLitVertex* GetSharedVertices();
    static const uint32_t* GetSharedIndices();  // null in six-vertex mode
    static int GetSharedVertexCapacity();

private:
    static constexpr int kDefaultCount = 10;

    void PrepareBuffers(int capacity);

    int mBlendMode = 0;
    TVec2 mSize{1, 1};
    float mDefaults[kDefaultCount] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
    std::shared_ptr<TTexture> mTexture;
    bool mSixVertices = false;
};
