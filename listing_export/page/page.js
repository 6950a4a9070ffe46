// Search over every name of the page. The names are read once, after the
// page has shown, from the text of the few elements that hold them: each
// folder's summary, each last-level folder's row and each folder's block of
// file lines ("time size", a tab, the name). No script object is made for
// any single entry: a keystroke scans the array of upper-cased names alone
// and shows at most kShown hits in a list of their own, the tree itself
// untouched while typing.
(function () {
  'use strict';
  var kShown = 200;
  var box = document.getElementById('q');
  var count = document.getElementById('n');
  var hits = document.getElementById('r');
  var tree = document.querySelector('ul.t');
  var names = null;   // upper-cased, in the tree's order
  var holders = null; // the elements that hold them
  var firsts = null;  // index in names of each holder's first name
  var lines = {holder: -1, text: null};  // the last block of file lines split

  function build() {
    holders = tree.querySelectorAll('summary, li.l, pre');
    firsts = new Int32Array(holders.length);
    var found = [];
    for (var k = 0; k < holders.length; ++k) {
      firsts[k] = found.length;
      var parts = holders[k].textContent.split('\n');
      parts.pop();  // after the last line break
      var file = holders[k].tagName === 'PRE';
      for (var i = 0; i < parts.length; ++i) {
        var part = parts[i];
        found.push((file ? part.slice(part.indexOf('\t') + 1) : part).toUpperCase());
      }
    }
    names = found;
    document.body.setAttribute('data-ready', '');
  }

  // The holder of names[i]: the last one whose first name is not after it.
  function holderOf(i) {
    var lo = 0;
    var hi = firsts.length - 1;
    while (lo < hi) {
      var mid = (lo + hi + 1) >> 1;
      if (firsts[mid] <= i) lo = mid; else hi = mid - 1;
    }
    return lo;
  }

  // The whole line of names[i] inside its block of file lines.
  function lineOf(k, i) {
    if (lines.holder !== k) {
      lines.holder = k;
      lines.text = holders[k].textContent.split('\n');
    }
    return lines.text[i - firsts[k]];
  }

  function textOf(li) {
    var node = li.firstChild;
    if (node && node.nodeType !== 3) node = node.firstChild && node.firstChild.firstChild;
    return node ? node.nodeValue.replace(/\n$/, '') : '';
  }

  // The row in the tree that an entry is shown in.
  function rowOf(k) {
    var holder = holders[k];
    return holder.tagName === 'SUMMARY' ? holder.parentElement.parentElement
         : holder.tagName === 'PRE' ? holder.parentElement : holder;
  }

  function pathOf(li) {
    var parts = [];
    for (var e = li.parentElement.closest('li'); e; e = e.parentElement.closest('li'))
      parts.push(textOf(e));
    return parts.reverse().join('/') + '/';
  }

  function row(i, paths) {
    var k = holderOf(i);
    var name = textOf(rowOf(k));
    var info = null;
    if (holders[k].tagName === 'PRE') {
      var line = lineOf(k, i);
      var tab = line.indexOf('\t');
      name = line.slice(tab + 1);
      info = line.slice(0, tab);
    }
    if (!(k in paths)) paths[k] = pathOf(rowOf(k));
    var li = document.createElement('li');
    var a = document.createElement('a');
    a.href = '#';
    a.setAttribute('data-n', i);
    a.appendChild(document.createTextNode(paths[k]));
    var b = document.createElement('b');
    b.textContent = name;
    a.appendChild(b);
    li.appendChild(a);
    if (info) {
      var shown = document.createElement('i');
      shown.textContent = info;
      li.appendChild(shown);
    }
    return li;
  }

  function search() {
    var wanted = box.value.toUpperCase();
    hits.textContent = '';
    if (!wanted) {
      hits.hidden = true;
      count.textContent = '';
      return;
    }
    if (!names) build();
    var found = 0;
    var shown = document.createDocumentFragment();
    var paths = {};
    for (var i = 0; i < names.length; ++i) {
      if (names[i].indexOf(wanted) === -1) continue;
      if (found < kShown) shown.appendChild(row(i, paths));
      ++found;
    }
    hits.appendChild(shown);
    hits.hidden = found === 0;
    count.textContent = found > kShown ? 'Найдено: ' + found + ', показаны первые ' + kShown
                                       : 'Найдено: ' + found;
  }

  // The name of file line n of a block, as a range of its text (the parser
  // may have split a long block into several text nodes).
  function nameRange(pre, n) {
    var text = pre.textContent;
    var start = 0;
    for (var i = 0; i < n; ++i) start = text.indexOf('\n', start) + 1;
    var end = text.indexOf('\n', start);
    start = text.indexOf('\t', start) + 1;
    var range = document.createRange();
    var at = 0;
    for (var node = pre.firstChild; node; node = node.nextSibling) {
      var length = node.nodeValue.length;
      if (start >= at && start <= at + length) range.setStart(node, start - at);
      if (end >= at && end <= at + length) {
        range.setEnd(node, end - at);
        break;
      }
      at += length;
    }
    return range;
  }

  function reveal(i) {
    var k = holderOf(i);
    var li = rowOf(k);
    for (var d = li.parentElement.closest('details'); d; d = d.parentElement.closest('details'))
      d.open = true;
    var old = tree.querySelector('.hit');
    if (old) old.classList.remove('hit');
    if (window.CSS && CSS.highlights) CSS.highlights.delete('hit');
    if (holders[k].tagName !== 'PRE') {
      li.classList.add('hit');
      li.scrollIntoView({block: 'center'});
      return;
    }
    var range = nameRange(holders[k], i - firsts[k]);
    if (window.CSS && CSS.highlights) CSS.highlights.set('hit', new Highlight(range));
    var rect = range.getBoundingClientRect();
    window.scrollBy(0, rect.top - window.innerHeight / 2);
  }

  hits.addEventListener('click', function (event) {
    var a = event.target.closest('a');
    if (!a) return;
    event.preventDefault();
    reveal(+a.getAttribute('data-n'));
  });
  box.addEventListener('input', search);
  box.hidden = false;
  // The totals, last in the page's text, are shown under its title. (A flex
  // layout could reorder them without a script, but makes each change of the
  // hits lay out the whole tree again.)
  document.querySelector('h1').after(document.querySelector('footer'));
  // The names are gathered once the page has shown, not while it opens.
  window.addEventListener('load', function () {
    setTimeout(function () { if (!names) build(); }, 0);
  });
})();
