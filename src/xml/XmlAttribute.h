#pragma once

#include <optional>
#include <string>

class XmlNode;

// One attribute of an element.  Name and value are held in their stored
// (escaped) form, as a file holds them.
class XmlAttribute {
public:
    XmlAttribute(XmlNode* owner, std::string storedName, std::string storedValue);

    std::string Name() const;   // unescaped name
    std::string Text() const;   // unescaped value
    int Int() const;            // decimal integer at the start of Text, 0 if none
    float Float() const;        // decimal number at the start of Text, 0 if none

    // Text read as one number and nothing else (white space around it
    // allowed), or none when it is not: "thick", "", "1.5mm", a number out
    // of the type's range.  Float takes the forms Float reads ("1.33",
    // "-2e3", ".5"); Int takes decimal digits with an optional sign.
    std::optional<float> StrictFloat() const;
    std::optional<int> StrictInt() const;

    void SetText(const std::string& text);  // stored escaped
    void SetInt(int value);                 // "%i"
    void SetFloat(float value);             // "%f": six decimals

    XmlNode* owner;            // not owned
    std::string storedName;
    std::string storedValue;
};
