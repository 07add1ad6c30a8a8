LoadAssetsFromScript{
  pictures = { 'a', { 'b', { 'c' } }, '', 7 },
  sounds = { { 'bell.ogg', 'music_type' }, { 'pop.ogg', '' }, { 'chime.ogg' }, { '' }, 'loose', [9] = { 'far.ogg' } },
  ignored = 'not a list',
}
local loop = { 'd' } loop[2] = loop
LoadAssetsFromScript{ loop = loop }
LoadAssetsFromScript(nil)
LoadAssetsFromScript('text')
