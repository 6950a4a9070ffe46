// Search over every name of the page. The names are read once from the
// tree's text, taken in one call, so that no script object is made for any
// of the page's elements: every name there ends in a line break, and every
// folder's totals in a tab and a line break. A keystroke then scans that
// array of upper-cased names alone and shows at most kShown hits in a list of
// their own, the tree itself untouched while typing.
(function () {
  'use strict';
  var kShown = 200;
  var box = document.getElementById('q');
  var count = document.getElementById('n');
  var hits = document.getElementById('r');
  var tree = document.querySelector('ul.t');
  var names = null;
  var items = null;  // the tree's entries in the order of names

  function build() {
    var parts = tree.textContent.split('\n');
    parts.pop();  // after the last line break
    var found = [];
    for (var i = 0; i < parts.length; ++i) {
      var part = parts[i];
      if (part.charCodeAt(part.length - 1) !== 9) found.push(part.toUpperCase());
    }
    names = found;
    items = tree.querySelectorAll('li');
    document.body.setAttribute('data-ready', '');
  }

  function textOf(li) {
    var node = li.firstChild;
    if (node && node.nodeType !== 3) node = node.firstChild && node.firstChild.firstChild;
    return node ? node.nodeValue.replace(/\n$/, '') : '';
  }

  function pathOf(li) {
    var parts = [];
    for (var e = li.parentElement.closest('li'); e; e = e.parentElement.closest('li'))
      parts.push(textOf(e));
    return parts.reverse().join('/') + '/';
  }

  function row(i) {
    var item = items[i];
    var li = document.createElement('li');
    var a = document.createElement('a');
    a.href = '#';
    a.setAttribute('data-n', i);
    a.appendChild(document.createTextNode(pathOf(item)));
    var b = document.createElement('b');
    b.textContent = textOf(item);
    a.appendChild(b);
    li.appendChild(a);
    if (item.hasAttribute('data-i')) {
      var info = document.createElement('i');
      info.textContent = item.getAttribute('data-i');
      li.appendChild(info);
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
    for (var i = 0; i < names.length; ++i) {
      if (names[i].indexOf(wanted) === -1) continue;
      if (found < kShown) shown.appendChild(row(i));
      ++found;
    }
    hits.appendChild(shown);
    hits.hidden = found === 0;
    count.textContent = found > kShown ? 'Найдено: ' + found + ', показаны первые ' + kShown
                                       : 'Найдено: ' + found;
  }

  function reveal(li) {
    for (var d = li.parentElement.closest('details'); d; d = d.parentElement.closest('details'))
      d.open = true;
    var old = tree.querySelector('.hit');
    if (old) old.classList.remove('hit');
    li.classList.add('hit');
    li.scrollIntoView({block: 'center'});
  }

  hits.addEventListener('click', function (event) {
    var a = event.target.closest('a');
    if (!a) return;
    event.preventDefault();
    reveal(items[+a.getAttribute('data-n')]);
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
