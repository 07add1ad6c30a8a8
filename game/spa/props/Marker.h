#pragma once
// A number badge: a copy of a picture with a number written on it, used by
// the treatment jars and the stations. Rendered once per number, and again
// after the display device was restored (render targets lose their pixels
// then), as a restore task of the platform for its whole life.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "base/TTaskList.h"

class TSprite;

namespace QVR::Tovereld2 {

class Marker : public TTask {
public:
    Marker(int number, const TString& textureName, const TVec4& colour);
    ~Marker() override;
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

    // Renders the badge again; stays registered.
    bool Run() override;

    // A new sprite with the new number at once; the old one keeps the old
    // number, so owners fetch the sprite each time they use it.
    void SetNumber(int number);
    int GetNumber() const { return mNumber; }
    // Null when the badge could not be made.
    std::shared_ptr<TSprite> GetSprite() const { return mSprite; }

private:
    int mNumber;
    std::shared_ptr<TSprite> mSprite;
    TString mTextureName;
    TVec4 mColour;
    bool mRegistered = false;
};

}  // namespace QVR::Tovereld2
